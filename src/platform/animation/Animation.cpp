/*
 * Plays one clip at a time: Play selects it and writes its first pose at once, then OnFrame
 * advances the time, writes the new pose and fires the events passed since the last frame. Poses
 * go through a binding that is rebuilt only when the clip changes.
 */
#include "platform/animation/Animation.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace platform {

const AnimationClip* Animation::Find(const std::string& clipName) const {
  for (const auto& c : clips) {
    if (c && c->name == clipName) return c.get();
  }
  return nullptr;
}

bool Animation::Play() {
  if (!clip.empty()) return Play(clip);
  if (clips.empty() || !clips.front()) return false;
  return Play(clips.front()->name);
}

bool Animation::Play(const std::string& clipName) {
  const AnimationClip* c = Find(clipName);
  if (!c) {
    Log::Warning("Animation on '" + gameObject().path() + "' has no clip '" + clipName + "'");
    return false;
  }
  current_ = c;
  time_ = 0.0f;
  // Events fire when later than this time, so -1 lets one at 0 seconds fire.
  eventTime_ = -1.0f;
  playing_ = true;
  SampleCurrent();
  return true;
}

void Animation::SampleCurrent() {
  if (binding_.clip() != current_) binding_.Bind(*current_, gameObject());
  binding_.Sample(time_);
}

void Animation::Stop() {
  playing_ = false;
  current_ = nullptr;
}

bool Animation::isPlaying() const { return playing_; }
bool Animation::IsPlaying(const std::string& clipName) const {
  return playing_ && current_ && current_->name == clipName;
}

float Animation::GetSpeed(const std::string& clipName) const {
  if (auto it = speeds_.find(clipName); it != speeds_.end()) return it->second;
  const AnimationClip* c = Find(clipName);
  return c ? c->speed : 0.0f;
}

// Per component: copies of a prefab share their clips but not their speeds.
void Animation::SetSpeed(const std::string& clipName, float speed) { speeds_[clipName] = speed; }

void Animation::OnStart() {
  // A clip already started by a call is not restarted.
  if (playAutomatically && !playing_) Play();
}

void Animation::OnFrame() {
  if (!playing_ || !current_) return;
  const AnimationClip& c = *current_;
  const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  time_ += dt * GetSpeed(c.name);
  if (c.loop && c.length > 0.0f) {
    // Events of every pass the frame went through fire, in order.
    while (time_ >= c.length) {
      // For a two-second clip at 1.9 that moves on by 0.3, the events up to 2 fire here, the time
      // becomes 0.2, and the new pass counts its events from -1.
      c.FireEvents(eventTime_, c.length);
      time_ -= c.length;
      eventTime_ = -1.0f;
      // An event may have stopped the animation or switched clips, and then c is no longer the
      // clip to advance.
      if (!playing_ || current_ != &c) return;
    }
  } else if (time_ >= c.length) {
    // A looping clip of length 0 ends here too; the loop above would never get past it.
    time_ = c.length;
    playing_ = false;
  }
  // A clip that has come to its end wrote its last key here, and stops writing from now on.
  SampleCurrent();
  c.FireEvents(eventTime_, time_);
  eventTime_ = time_;
}

PLATFORM_REGISTER_COMPONENT(Animation) {
  type.Field("clip", &Animation::clip)
      .Field("clips", &Animation::clips)
      .Field("playAutomatically", &Animation::playAutomatically)
      .Field("unscaledTime", &Animation::unscaledTime)
      .Op("Play", &Animation::PlayClip)
      .Op("Stop", &Animation::Stop);
}

}  // namespace platform
