/*
 * Runs a state machine in which each state may play a clip, and moves between states on parameters
 * and elapsed time. On each frame OnFrame enters the first state if none has been entered, takes
 * at most one ready transition, then lets Advance move the clock, fire the clip's events and
 * sample it. Play and transitions both go through Enter, which resets the clock shared by all of
 * them. Events can call back into the Animator, so Advance checks after firing whether the state
 * is still its own.
 */
#include "platform/animation/Animator.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace platform {
namespace {

// Stands in for the length of a state with no clip or a zero-length one, so dividing by the length
// is always possible. Such a state reaches an exit time of 0.5 after half a second at speed 1.
constexpr float kEmptyStateLength = 1.0f;
constexpr const char* kAnyState = "Any";

float LengthOf(const AnimatorState& s) { return s.clip && s.clip->length > 0.0f ? s.clip->length : kEmptyStateLength; }

}  // namespace

const AnimatorState* Animator::FindState(const std::string& name) const {
  for (const AnimatorState& s : states) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const AnimatorParameter* Animator::FindParameter(const std::string& name) const {
  for (const AnimatorParameter& p : parameters) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

void Animator::OnCreate() {
  // Only a bool takes its default; a trigger starts unset whatever the data says. The checks below
  // only log, so the Animator still runs with a faulty transition in its list.
  for (const AnimatorParameter& p : parameters) values_[p.name] = p.type == AnimatorParameter::Type::Bool && p.defaultValue;
  const std::string where = "Animator on '" + gameObject().path() + "': ";
  if (!defaultState.empty() && !FindState(defaultState)) Log::Error(where + "no default state '" + defaultState + "'");
  for (const AnimatorTransition& t : transitions) {
    if (t.from != kAnyState && !FindState(t.from)) Log::Error(where + "a transition leaves the unknown state '" + t.from + "'");
    if (!FindState(t.to)) Log::Error(where + "a transition enters the unknown state '" + t.to + "'");
    for (const AnimatorCondition& c : t.conditions) {
      if (!FindParameter(c.parameter)) Log::Error(where + "a transition tests the unknown parameter '" + c.parameter + "'");
    }
  }
}

void Animator::Enter(const AnimatorState& state, float normalizedTime) {
  entered_ = true;
  current_ = state.name;
  time_ = normalizedTime * LengthOf(state);
  // Entering at the start uses -1 so that an event at time 0 fires. Entering part way skips what
  // lies behind: a length of 2 entered at 0.25 starts at 0.5, and events up to and including 0.5
  // do not fire.
  eventTime_ = time_ > 0.0f ? time_ : -1.0f;
  settled_ = false;
  if (state.clip) SampleClip(*state.clip, state.clip->loop ? std::fmod(time_, LengthOf(state)) : time_);
}

void Animator::SampleClip(const AnimationClip& clip, float time) {
  // Rebinding drops all resolved tracks, so it happens only when a different clip is played;
  // states sharing one clip share the binding.
  if (binding_.clip() != &clip) binding_.Bind(clip, gameObject());
  binding_.Sample(time);
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (layer > 0) {
    Log::Warning("Animator on '" + gameObject().path() + "' has one layer; layer " + std::to_string(layer) + " ignored");
    return;
  }
  const AnimatorState* s = FindState(state);
  if (!s) {
    Log::Warning("Animator on '" + gameObject().path() + "' has no state '" + state + "'");
    return;
  }
  // Negative times become 0, and so do NaN and infinity, which would otherwise stay in the clock
  // for good.
  Enter(*s, std::isfinite(normalizedTime) ? std::max(0.0f, normalizedTime) : 0.0f);
}

void Animator::SetBool(const std::string& name, bool value) {
  const AnimatorParameter* p = FindParameter(name);
  if (!p || p->type != AnimatorParameter::Type::Bool) {
    Log::Warning("Animator on '" + gameObject().path() + "' has no bool parameter '" + name + "'");
    return;
  }
  values_[name] = value;
}

bool Animator::GetBool(const std::string& name) const {
  const auto it = values_.find(name);
  return it != values_.end() && it->second;
}

void Animator::SetTrigger(const std::string& name) {
  const AnimatorParameter* p = FindParameter(name);
  if (!p || p->type != AnimatorParameter::Type::Trigger) {
    Log::Warning("Animator on '" + gameObject().path() + "' has no trigger '" + name + "'");
    return;
  }
  // Stays set until a transition that tests it is taken or ResetTrigger clears it, so a trigger
  // set too early waits for its state.
  values_[name] = true;
}

void Animator::ResetTrigger(const std::string& name) {
  const AnimatorParameter* p = FindParameter(name);
  if (p && p->type == AnimatorParameter::Type::Trigger) values_[name] = false;
}

// The clock is not wrapped when a clip loops, so this grows past 1: an exit time of 2.5 means two
// and a half passes.
float Animator::normalizedTime() const {
  const AnimatorState* s = FindState(current_);
  return s ? time_ / LengthOf(*s) : 0.0f;
}

bool Animator::Ready(const AnimatorTransition& t) const {
  // A transition from any state does not lead into the state already playing; otherwise it would
  // restart that state on every frame its conditions hold.
  if (t.from == kAnyState ? t.to == current_ : t.from != current_) return false;
  if (t.exitTime && normalizedTime() < *t.exitTime) return false;
  for (const AnimatorCondition& c : t.conditions) {
    const AnimatorParameter* p = FindParameter(c.parameter);
    if (!p) return false;
    const bool v = GetBool(c.parameter);
    if (p->type == AnimatorParameter::Type::Trigger ? !v : v != c.value) return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  const AnimatorState* s = FindState(current_);
  if (!s) return;
  const float before = time_;
  time_ += dt * speed * s->speed;
  // A state without a clip still counts time for its exit times. Once settled, a finished clip is
  // no longer written, and other code can move the object.
  if (!s->clip || settled_) return;
  const AnimationClip& c = *s->clip;
  const float length = LengthOf(*s);
  float local = std::min(time_, length);
  if (c.loop) {
    // Events of every pass the frame went through fire, in order.
    const int wraps = static_cast<int>(std::floor(time_ / length) - std::floor(before / length));
    for (int i = 0; i < wraps; ++i) {
      c.FireEvents(eventTime_, length);
      eventTime_ = -1.0f;
      // An event may have entered another state, whose clock and event position must not be
      // overwritten with values from this one.
      if (current_ != s->name) return;
    }
    local = time_ - std::floor(time_ / length) * length;
  }
  c.FireEvents(eventTime_, local);
  if (current_ != s->name) return;
  eventTime_ = local;
  SampleClip(c, local);
  // Set only after the sample at full length, so the end pose is written before writing stops.
  settled_ = !c.loop && time_ >= length;
}

void Animator::OnFrame() {
  if (!entered_) {
    const AnimatorState* first = defaultState.empty() ? (states.empty() ? nullptr : &states.front()) : FindState(defaultState);
    if (!first) return;
    Enter(*first, 0.0f);
  }
  for (const AnimatorTransition& t : transitions) {
    if (!Ready(t)) continue;
    // The triggers that let it through are used up.
    for (const AnimatorCondition& c : t.conditions) {
      if (const AnimatorParameter* p = FindParameter(c.parameter); p && p->type == AnimatorParameter::Type::Trigger) {
        values_[c.parameter] = false;
      }
    }
    if (const AnimatorState* next = FindState(t.to)) Enter(*next, 0.0f);
    // List order is priority: the first ready transition wins, and the others wait for the next
    // frame. The state just entered is still advanced by this frame's time below.
    break;
  }
  Advance(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

PLATFORM_REGISTER_COMPONENT(Animator) {
  type.Field("states", &Animator::states)
      .Field("defaultState", &Animator::defaultState)
      .Field("parameters", &Animator::parameters)
      .Field("transitions", &Animator::transitions)
      .Field("speed", &Animator::speed).Min(0)
      .Field("unscaledTime", &Animator::unscaledTime)
      .Op("Play", &Animator::PlayState)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger);
}

}  // namespace platform
