#pragma once
// Resumes timed routines and runs delayed calls at the points of the frame loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class Component;
class GameObject;
struct TimeState;

class Scheduler {
 public:
  explicit Scheduler(const TimeState& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine until its first wait.
  RoutineId Start(Component& owner, Routine routine);
  void Stop(RoutineId id);
  void StopAllOf(const Component& owner);
  void StopAllOn(const GameObject& object);
  bool IsRunning(RoutineId id) const;

  // Routines whose wait is over after the frame hooks: frames, game and real time, children.
  void ResumeAfterFrame();
  // Routines waiting for the physics step that just ran.
  void ResumeAfterPhysicsStep();

  void AddDelayedCall(Component& owner, std::function<void()> call, double due);
  void CancelDelayedCalls(const Component& owner);
  void RunDueDelayedCalls();

  void Clear();
  std::size_t routineCount() const;

  // The scheduler whose routine is running now; awaiters register their waits with it.
  static Scheduler* Active();
  const TimeState& time() const { return time_; }
  RoutineId StartChild(Routine::Handle child);

 private:
  struct Entry {
    RoutineId id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    const GameObject* object = nullptr;
    bool dead = false;
  };
  struct DelayedCall {
    std::weak_ptr<Component> owner;
    std::function<void()> call;
    double due = 0.0;
    std::uint64_t order = 0;
  };

  RoutineId Adopt(Component& owner, Routine::Handle handle);
  // Resumes one entry; one that finished or failed is marked dead.
  void Resume(std::size_t index);
  bool IsDue(const Entry& e, bool physicsStep) const;
  void Kill(Entry& e);
  void Sweep(bool physicsStep);
  void Compact();

  const TimeState& time_;
  std::vector<Entry> entries_;
  std::vector<DelayedCall> delayed_;
  RoutineId nextId_ = 1;
  std::uint64_t nextOrder_ = 0;
  std::vector<RoutineId> resuming_;  // routines on the call stack, innermost last
  Component* runningOwner_ = nullptr;
};

}  // namespace platform
