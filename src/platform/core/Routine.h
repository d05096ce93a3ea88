#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine that
// awaits Wait (game time), WaitRealtime, NextFrame, NextPhysicsStep or another Routine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

using RoutineId = std::uint64_t;

enum class WaitKind { None, Frame, PhysicsStep, GameTime, RealTime, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0.0;          // GameTime / RealTime
  std::uint64_t after = 0;     // Frame / PhysicsStep: the counter at suspension
  RoutineId child = 0;         // Routine
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // Routines only run once the scheduler owns them.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it on the same object and resumes once it has finished.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Resumes after `seconds` of game time (stopped while the time scale is 0).
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes after `seconds` of real time, whatever the time scale.
struct WaitRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes in the next frame, after the frame hooks.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Resumes after the next physics step and its contact reports.
struct NextPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace platform
