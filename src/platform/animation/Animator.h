#pragma once
// A state machine of clips on game time. It starts in `defaultState` (the first state when
// empty); each frame the first transition whose conditions hold moves it on (triggers are used
// up by the transition they fire). Play jumps to a state directly.
#include <map>
#include <string>
#include <vector>

#include "platform/animation/AnimatorState.h"
#include "platform/scene/Component.h"

namespace platform {

class Animator : public Component {
 public:
  std::vector<AnimatorState> states;
  std::string defaultState;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorTransition> transitions;
  float speed = 1.0f;
  // Runs on real time, so it plays while the game is paused (menus).
  bool unscaledTime = false;

  // Jumps to the state, `normalizedTime` (0..1 of its clip) in; layer -1 or 0 (the one layer).
  void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
  void PlayState(const std::string& state) { Play(state); }
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // The current state's name ("" before the first frame when there are no states).
  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& state) const { return current_ == state; }
  // Time in the current state as a fraction of its clip (counts on past 1 for looping clips).
  float normalizedTime() const;

  void OnCreate() override;
  void OnFrame() override;

 private:
  const AnimatorState* FindState(const std::string& name) const;
  const AnimatorParameter* FindParameter(const std::string& name) const;
  bool Ready(const AnimatorTransition& t) const;
  void Enter(const AnimatorState& state, float normalizedTime);
  void Advance(float dt);

  std::string current_;
  float time_ = 0.0f;  // seconds in the current state
  float eventTime_ = -1.0f;
  std::map<std::string, bool> values_;
  bool entered_ = false;
  bool settled_ = false;  // a clip that does not loop has written its last key
  ClipBinding binding_;
  void SampleClip(const AnimationClip& clip, float time);
};

}  // namespace platform
