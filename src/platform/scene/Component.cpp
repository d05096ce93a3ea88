/*
 * Passes enabling, routines and delayed calls on to the engine reached through the component's
 * owner. Without an owner or engine nothing is passed on, though the enabled flag is still stored.
 */
#include "platform/scene/Component.h"

#include "platform/core/Engine.h"

namespace platform {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Engine* engine = owner_ ? owner_->engine() : nullptr;
  // Before creation, after destruction or under an inactive object, only the flag changes.
  if (!engine || !created_ || destroyed_ || !owner_->activeInHierarchy()) return;
  if (enabled) {
    engine->EnableComponent(*this);
  } else {
    engine->DisableComponent(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  Engine* engine = owner_ ? owner_->engine() : nullptr;
  // Like the object that would run it, a routine needs a live, active object.
  if (!engine || !owner_->activeInHierarchy() || destroyed_) return 0;
  return engine->scheduler().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) {
  if (Engine* engine = owner_ ? owner_->engine() : nullptr) engine->scheduler().Stop(id);
}

void Component::StopAllRoutines() {
  if (Engine* engine = owner_ ? owner_->engine() : nullptr) engine->scheduler().StopAllOf(*this);
}

void Component::InvokeLater(std::function<void()> call, float delay) {
  Engine* engine = owner_ ? owner_->engine() : nullptr;
  // Unlike a routine, a delayed call is accepted while the object is inactive.
  if (!engine || destroyed_) return;
  // The scheduler gets an absolute game time: a delay of 2 asked for at 10 gives 12.
  engine->scheduler().AddDelayedCall(*this, std::move(call), engine->time().time + delay);
}

void Component::CancelInvoke() {
  if (Engine* engine = owner_ ? owner_->engine() : nullptr) engine->scheduler().CancelDelayedCalls(*this);
}

}  // namespace platform
