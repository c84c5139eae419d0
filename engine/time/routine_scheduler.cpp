/*
 * Owns the coroutine frames of waiting routines and resumes those that are due on each Tick. A
 * co_await records its wait in the promise through ArmWait, and Ready compares that with the bound
 * frame clock. Stopping a routine marks its entry dead; Compact destroys the frame once busy_ is
 * back to 0, so a routine can stop itself or others while it runs.
 */
#include "engine/time/routine_scheduler.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

FrameClock* Time::clock_ = [] {
  static FrameClock fallback;
  return &fallback;
}();

// Keeps the pointer, not a copy, so the bound clock must outlive its binding.
void Time::Bind(FrameClock* c) {
  static FrameClock fallback;
  clock_ = c ? c : &fallback;
}

namespace detail {
void ArmWait(Routine::promise_type& p, WaitKind kind, double seconds) {
  p.wait = kind;
  p.suspendedFrame = Time::frameCount();
  const FrameClock& c = Time::clock();
  if (kind == WaitKind::ScaledSeconds) p.wakeAt = c.time + seconds;
  if (kind == WaitKind::RealSeconds) p.wakeAt = c.unscaledTime + seconds;
}
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
  // Rethrown to reach its type. Returning normally takes the coroutine to its final suspend, where
  // done() is true and the scheduler destroys it.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error("timed routine stopped by an exception: ", e.what());
  } catch (...) {
    Log::Error("timed routine stopped by an unknown exception");
  }
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineId RoutineScheduler::Start(Routine routine, const void* owner, std::weak_ptr<const void> alive) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  ++busy_;
  h.resume();
  --busy_;
  if (h.done()) {
    h.destroy();
    return 0;
  }
  // Ids start at 1, which leaves 0 to mean that nothing was kept.
  RoutineId id = nextId_++;
  entries_.push_back({id, h, owner, std::move(alive)});
  return id;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id) e.dead = true;
  if (busy_ == 0) Compact();
}

void RoutineScheduler::StopAll(const void* owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.dead = true;
  if (busy_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id && !e.dead; });
}

bool RoutineScheduler::Ready(const Routine::promise_type& p) const {
  const FrameClock& c = Time::clock();
  // Even WaitSeconds(0) therefore waits for a later frame.
  if (c.frameCount <= p.suspendedFrame) return false;
  // A tolerance well below a frame absorbs the float sum of frame times.
  constexpr double kEps = 1e-6;
  switch (p.wait) {
    // A wait due at 1.0 ends with the clock at 0.9999995, since adding kEps gives 1.0000005.
    case WaitKind::ScaledSeconds: return c.time + kEps >= p.wakeAt;
    case WaitKind::RealSeconds: return c.unscaledTime + kEps >= p.wakeAt;
    default: return true;
  }
}

void RoutineScheduler::Tick() {
  ++busy_;
  // Routines started while ticking wait for the next tick.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    if (entries_[i].dead) continue;
    // An empty weak_ptr also counts as expired, so Start needs a live one.
    if (entries_[i].alive.expired()) {
      entries_[i].dead = true;
      continue;
    }
    if (!Ready(entries_[i].handle.promise())) continue;
    Routine::Handle h = entries_[i].handle;  // entries_ may grow while it runs
    h.resume();
    if (h.done()) entries_[i].dead = true;
  }
  --busy_;
  if (busy_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  // remove_if tests each entry once, so no frame is destroyed twice, and it keeps the rest in
  // start order.
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.dead) return false;
    e.handle.destroy();
    return true;
  });
  entries_.erase(it, entries_.end());
}

void RoutineScheduler::Clear() {
  for (auto& e : entries_) e.dead = true;
  Compact();
}

}  // namespace engine
