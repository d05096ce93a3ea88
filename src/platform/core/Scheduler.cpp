/*
 * Drives timed routines and delayed calls against the clocks in TimeState. A started routine runs
 * at once until it awaits something; the awaiters at the end write a WaitState into its promise,
 * and later sweeps compare that state with the clocks and resume the entries that are due. Frame
 * sweeps and physics sweeps serve different waits. While a routine runs, gActive and runningOwner_
 * tell awaiters and child routines where they belong. Sweeps remove dead entries only when no
 * routine is on the stack, so indexes into the list hold.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/TimeState.h"
#include "platform/scene/Component.h"

namespace platform {
namespace {
Scheduler* gActive = nullptr;
}

Scheduler* Scheduler::Active() { return gActive; }

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
  entries_.clear();
  delayed_.clear();
}

std::size_t Scheduler::routineCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

RoutineId Scheduler::Start(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  return Adopt(owner, routine.Release());
}

// A child takes the owner of the running routine, so stopping that owner's routines stops it too.
// No entry has id 0, so a parent waiting on 0 is due at the next frame sweep.
RoutineId Scheduler::StartChild(Routine::Handle child) {
  if (!runningOwner_) {
    child.destroy();
    return 0;
  }
  return Adopt(*runningOwner_, child);
}

RoutineId Scheduler::Adopt(Component& owner, Routine::Handle handle) {
  Entry e;
  e.id = nextId_++;
  e.handle = handle;
  e.owner = &owner;
  e.object = owner.hasObject() ? &owner.gameObject() : nullptr;
  entries_.push_back(e);
  const RoutineId id = e.id;
  // The first stretch runs before the id is returned, so a routine that never waits is already
  // over when the caller gets its id.
  Resume(entries_.size() - 1);
  return id;
}

bool Scheduler::IsRunning(RoutineId id) const {
  for (const Entry& e : entries_) {
    if (e.id == id) return !e.dead;
  }
  return false;
}

void Scheduler::Kill(Entry& e) {
  e.dead = true;
  // A routine that is on the stack right now is destroyed once it has suspended again.
  const bool resuming = std::find(resuming_.begin(), resuming_.end(), e.id) != resuming_.end();
  if (e.handle && !resuming) {
    e.handle.destroy();
    e.handle = {};
  }
}

void Scheduler::Stop(RoutineId id) {
  for (Entry& e : entries_) {
    if (e.id == id) Kill(e);
  }
}

void Scheduler::StopAllOf(const Component& owner) {
  for (Entry& e : entries_) {
    if (e.owner == &owner) Kill(e);
  }
}

void Scheduler::StopAllOn(const GameObject& object) {
  for (Entry& e : entries_) {
    if (e.object == &object) Kill(e);
  }
}

void Scheduler::Resume(std::size_t index) {
  // A routine can start another while it runs, so the outer scheduler and owner are saved here and
  // put back afterwards.
  Scheduler* previousActive = gActive;
  Component* previousOwner = runningOwner_;
  gActive = this;
  resuming_.push_back(entries_[index].id);
  runningOwner_ = entries_[index].owner;
  Routine::Handle h = entries_[index].handle;
  h.promise().wait = {};
  h.resume();
  gActive = previousActive;
  resuming_.pop_back();
  runningOwner_ = previousOwner;

  // The vector may have grown while the routine ran; look the entry up again.
  Entry& e = entries_[index];
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      Log::Error(std::string("A timed routine failed: ") + ex.what());
    } catch (...) {
      Log::Error("A timed routine failed");
    }
    e.dead = true;
  }
  if (h.done()) e.dead = true;
  // This also catches a routine that was stopped while it ran, which Kill had only marked.
  if (e.dead) {
    h.destroy();
    e.handle = {};
  }
}

bool Scheduler::IsDue(const Entry& e, bool physicsStep) const {
  const WaitState& w = e.handle.promise().wait;
  if (physicsStep) return w.kind == WaitKind::PhysicsStep && time_.stepCount > w.after;
  switch (w.kind) {
    // The count must have moved on: a NextFrame awaited in frame 10 is due from frame 11.
    case WaitKind::Frame: return time_.frameCount > w.after;
    case WaitKind::GameTime: return time_.time >= w.until;
    case WaitKind::RealTime: return time_.realtimeSinceStartup >= w.until;
    // A child that failed counts as finished too, so its parent goes on.
    case WaitKind::Routine: return !IsRunning(w.child);
    case WaitKind::None: return true;
    case WaitKind::PhysicsStep: return false;
  }
  return false;
}

void Scheduler::Sweep(bool physicsStep) {
  // Routines started during the sweep ran up to their first wait already; they wait their turn.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (entries_[i].dead || !entries_[i].handle) continue;
    if (IsDue(entries_[i], physicsStep)) Resume(i);
  }
  Compact();
}

void Scheduler::ResumeAfterFrame() { Sweep(false); }
void Scheduler::ResumeAfterPhysicsStep() { Sweep(true); }

void Scheduler::Compact() {
  // Erasing shifts later entries while an outer Resume or Sweep still holds an index into the
  // list, so a nested sweep leaves the cleaning to a later one.
  if (!resuming_.empty()) return;
  for (Entry& e : entries_) {
    if (e.dead && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

void Scheduler::AddDelayedCall(Component& owner, std::function<void()> call, double due) {
  delayed_.push_back({owner.weak_from_this(), std::move(call), due, nextOrder_++});
}

void Scheduler::CancelDelayedCalls(const Component& owner) {
  std::erase_if(delayed_, [&](const DelayedCall& d) {
    auto o = d.owner.lock();
    return !o || o.get() == &owner;
  });
}

void Scheduler::RunDueDelayedCalls() {
  std::vector<DelayedCall> due;
  std::vector<DelayedCall> later;
  for (DelayedCall& d : delayed_) {
    (time_.time >= d.due ? due : later).push_back(std::move(d));
  }
  // The list is replaced before anything is called, so a call added by a callback waits for a
  // later pass even when it is already due.
  delayed_ = std::move(later);
  std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (DelayedCall& d : due) {
    auto owner = d.owner.lock();
    if (!owner || !owner->hasObject() || owner->gameObject().destroyPending()) continue;
    d.call();
  }
}

void Routine::ChildAwaiter::await_suspend(Handle parent) {
  Scheduler* s = Scheduler::Active();
  const RoutineId id = s ? s->StartChild(child) : 0;
  parent.promise().wait = {WaitKind::Routine, 0.0, 0, id};
}

void Wait::await_suspend(Routine::Handle h) const {
  const Scheduler* s = Scheduler::Active();
  // At game time 12.0, a Wait of 0.5 stores 12.5 and resumes in the first frame sweep at or past
  // it.
  h.promise().wait = {WaitKind::GameTime, (s ? s->time().time : 0.0) + seconds, 0, 0};
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
  const Scheduler* s = Scheduler::Active();
  h.promise().wait = {WaitKind::RealTime, (s ? s->time().realtimeSinceStartup : 0.0) + seconds, 0, 0};
}

void NextFrame::await_suspend(Routine::Handle h) const {
  const Scheduler* s = Scheduler::Active();
  h.promise().wait = {WaitKind::Frame, 0.0, s ? s->time().frameCount : 0, 0};
}

void NextPhysicsStep::await_suspend(Routine::Handle h) const {
  const Scheduler* s = Scheduler::Active();
  h.promise().wait = {WaitKind::PhysicsStep, 0.0, s ? s->time().stepCount : 0, 0};
}

}  // namespace platform
