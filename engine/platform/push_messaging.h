#pragma once
// The push-messaging client: a dependency check that runs in the background, the
// client's default instance (made on first access), and two events, a registration
// token and a received message. Whatever the backend does on its own threads, every
// report, token and message reaches game code on the main thread, in the input phase
// of a frame (FrameSystem::Input), in the order the backend gave them.
//
//   PushMessaging* push = PushMessaging::Current();
//   push->CheckAndFixDependenciesAsync(owner, [](int status) { if (status == 0) PushMessaging::Current()->DefaultInstance(); });
//   push->AddMessageListener(owner, [](const PushMessage& m) { ... });

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

// Status 0: everything the client needs is there.
constexpr int kPushDependenciesAvailable = 0;

struct PushMessage {
  std::string from;       // the sender's identity
  std::string messageId;
  std::string title, body;                   // the notification, when there is one
  std::map<std::string, std::string> data;   // the payload
};

// What a backend hands the client; safe to call from any thread.
class PushSink {
 public:
  virtual ~PushSink() = default;
  virtual void TokenReceived(std::string token) = 0;
  virtual void MessageReceived(PushMessage message) = 0;
};

class PushBackend {
 public:
  virtual ~PushBackend() = default;
  // Runs on a background thread: what is missing, as a status (0: nothing).
  virtual int CheckDependencies() = 0;
  // Starts the client (main thread, once): it may report a token and messages now or later.
  virtual void Start(PushSink& sink) = 0;
};

class PushMessaging final : public FrameSystem, private PushSink {
 public:
  explicit PushMessaging(std::unique_ptr<PushBackend> backend);
  ~PushMessaging() override;  // waits for a check still running
  PushMessaging(const PushMessaging&) = delete;
  PushMessaging& operator=(const PushMessaging&) = delete;

  // The newest live client, or null.
  static PushMessaging* Current();

  // Runs the backend's check on a background thread; `onReport` gets its status on the
  // main thread, unless `owner`'s life is over by then.
  void CheckAndFixDependenciesAsync(std::weak_ptr<const void> owner, std::function<void(int status)> onReport);
  // Starts the backend on first access.
  void DefaultInstance();
  bool started() const { return started_; }
  // Waits for every check still running; their reports are delivered by the next Deliver.
  void FinishChecks();
  // Repeatable runs (headless): each Deliver first waits for the checks asked for, so a
  // report always arrives in the first input phase after it was asked for.
  void SetWaitForChecks(bool on) { waitForChecks_ = on; }

  // Listeners live as long as their owner; the id removes one sooner.
  int AddTokenListener(std::weak_ptr<const void> owner, std::function<void(const std::string& token)> fn);
  int AddMessageListener(std::weak_ptr<const void> owner, std::function<void(const PushMessage& message)> fn);
  void RemoveListener(int id);

  // Hands what has arrived to the listeners (the frame loop calls it in its input phase).
  void Input() override { Deliver(); }
  void Deliver();

 private:
  void TokenReceived(std::string token) override;
  void MessageReceived(PushMessage message) override;

  struct Listener {
    int id;
    std::weak_ptr<const void> owner;
    std::function<void(const std::string&)> token;
    std::function<void(const PushMessage&)> message;
  };
  struct Pending {
    enum class Kind { Report, Token, Message } kind;
    int status = 0;
    std::string token;
    PushMessage message;
    std::weak_ptr<const void> owner;
    std::function<void(int)> onReport;
  };
  void Post(Pending p);

  std::unique_ptr<PushBackend> backend_;
  std::vector<std::thread> checks_;
  std::mutex mutex_;
  std::vector<Pending> pending_;
  std::vector<Listener> listeners_;
  int nextId_ = 1;
  bool started_ = false;
  bool waitForChecks_ = false;
  PushMessaging* previous_ = nullptr;
};

}  // namespace engine
