/*
 * Collects reports, tokens and messages from other threads in one locked list, which Deliver
 * empties on its caller's thread, running callbacks in arrival order. CheckAndFixDependenciesAsync
 * starts a thread for each check and DefaultInstance starts the backend once; their results come
 * back through Post. The mutex guards only pending_, so listeners, ids and check threads must be
 * handled on the one thread that calls Deliver.
 */
#include "engine/platform/push_messaging.h"

#include <algorithm>

namespace engine {

namespace {
PushMessaging* gCurrent = nullptr;
}

PushMessaging::PushMessaging(std::unique_ptr<PushBackend> backend) : backend_(std::move(backend)) {
  previous_ = gCurrent;
  gCurrent = this;
}

PushMessaging::~PushMessaging() {
  // Check threads use this object, the backend and the mutex, so they are joined before any member
  // is destroyed.
  FinishChecks();
  if (gCurrent == this) gCurrent = previous_;
}

PushMessaging* PushMessaging::Current() { return gCurrent; }

void PushMessaging::FinishChecks() {
  for (std::thread& t : checks_)
    if (t.joinable()) t.join();
  checks_.clear();
}

void PushMessaging::Post(Pending p) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(p));
}

void PushMessaging::CheckAndFixDependenciesAsync(std::weak_ptr<const void> owner, std::function<void(int)> onReport) {
  PushBackend* backend = backend_.get();
  checks_.emplace_back([this, backend, owner = std::move(owner), onReport = std::move(onReport)]() mutable {
    Pending p{Pending::Kind::Report};
    p.status = backend ? backend->CheckDependencies() : 1;
    p.owner = std::move(owner);
    p.onReport = std::move(onReport);
    Post(std::move(p));
  });
}

void PushMessaging::DefaultInstance() {
  if (started_ || !backend_) return;
  // Set before Start, so a call made from within it does not start the backend twice.
  started_ = true;
  backend_->Start(*this);
}

void PushMessaging::TokenReceived(std::string token) {
  Pending p{Pending::Kind::Token};
  p.token = std::move(token);
  Post(std::move(p));
}

void PushMessaging::MessageReceived(PushMessage message) {
  Pending p{Pending::Kind::Message};
  p.message = std::move(message);
  Post(std::move(p));
}

int PushMessaging::AddTokenListener(std::weak_ptr<const void> owner, std::function<void(const std::string&)> fn) {
  listeners_.push_back({nextId_, std::move(owner), std::move(fn), {}});
  return nextId_++;
}

int PushMessaging::AddMessageListener(std::weak_ptr<const void> owner, std::function<void(const PushMessage&)> fn) {
  listeners_.push_back({nextId_, std::move(owner), {}, std::move(fn)});
  return nextId_++;
}

void PushMessaging::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void PushMessaging::Deliver() {
  if (waitForChecks_) FinishChecks();
  std::vector<Pending> ready;
  {
    std::lock_guard lock(mutex_);
    // Taking the list out lets callbacks run unlocked: one that calls DefaultInstance may lead to
    // Post, which would deadlock on a held mutex. What is posted meanwhile waits for the next
    // Deliver.
    ready.swap(pending_);
  }
  std::erase_if(listeners_, [](const Listener& l) { return l.owner.expired(); });
  for (Pending& p : ready) {
    switch (p.kind) {
      case Pending::Kind::Report:
        if (!p.owner.expired() && p.onReport) p.onReport(p.status);
        break;
      case Pending::Kind::Token:
      case Pending::Kind::Message: {
        // A listener may add or remove listeners; run those there were.
        auto copy = listeners_;
        for (const Listener& l : copy) {
          // An earlier callback in this loop may have ended this owner's life.
          if (l.owner.expired()) continue;
          if (p.kind == Pending::Kind::Token && l.token) l.token(p.token);
          if (p.kind == Pending::Kind::Message && l.message) l.message(p.message);
        }
        break;
      }
    }
  }
}

}  // namespace engine
