#pragma once
// Plays one of its named clips on its object, on game time: the default clip when the object
// starts (if `playAutomatically`), any clip by name on request. Each clip has its own speed.
#include <map>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/scene/Component.h"

namespace platform {

class Animation : public Component {
 public:
  // The default clip's name; empty: the first clip.
  std::string clip;
  std::vector<AnimationClipRef> clips;
  bool playAutomatically = true;
  // Runs on real time, so it plays while the game is paused (menus).
  bool unscaledTime = false;

  // Plays the default clip / the clip of that name from its start. False when there is none.
  bool Play();
  bool Play(const std::string& clipName);
  void PlayClip(const std::string& clipName) { Play(clipName); }
  void Stop();
  bool isPlaying() const;
  bool IsPlaying(const std::string& clipName) const;
  // The clip's speed (1 unless the data or a call changed it); 0 for an unknown name.
  float GetSpeed(const std::string& clipName) const;
  void SetSpeed(const std::string& clipName, float speed);
  const AnimationClip* Find(const std::string& clipName) const;
  const AnimationClip* current() const { return current_; }
  // Seconds into the playing clip.
  float time() const { return time_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  const AnimationClip* current_ = nullptr;
  float time_ = 0.0f;
  float eventTime_ = -1.0f;  // events up to here have fired
  bool playing_ = false;
  std::map<std::string, float> speeds_;
  ClipBinding binding_;
  void SampleCurrent();
};

}  // namespace platform
