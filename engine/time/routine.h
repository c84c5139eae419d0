#pragma once
// Timed routines as C++20 coroutines:
//
//   Routine Blink() { co_await WaitSeconds(0.1f); light->SetOn(true); }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait, then resumes in the routine
// phase of a later frame. It belongs to the component that started it and is
// dropped, never resumed, once that component is destroyed or its object turns off.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = uint64_t;

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds };

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;          // game or real time, by `wait`
    int64_t suspendedFrame = 0;  // never resumed in the frame it waited in
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

namespace detail {
// Fills in the promise's wake condition from the current clock.
void ArmWait(Routine::promise_type& p, WaitKind kind, double seconds);
}

struct WaitSeconds {  // scaled game time
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::ArmWait(h.promise(), WaitKind::ScaledSeconds, seconds); }
  void await_resume() const noexcept {}
};

struct WaitRealSeconds {  // wall-clock time of the frame loop, ignores the time scale
  double seconds;
  explicit WaitRealSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::ArmWait(h.promise(), WaitKind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::ArmWait(h.promise(), WaitKind::NextFrame, 0); }
  void await_resume() const noexcept {}
};

}  // namespace engine
