#pragma once
// A sound emitter on an object: its own clip (music, a loop, a one-off) and any number of
// one-shots layered on top. Volume and pitch may be changed at any time; the device follows
// before the next mix.
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace platform {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  // Plays `clip` each time the source is enabled, the first time when it is created.
  bool playOnAwake = true;
  // The mixer group: "Music" sources go through the mixer's "Lowpass"; anything else is "Effects".
  std::string output = "Effects";

  // Plays `clip` from the start (restarting it when it already plays).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // The source's own clip is playing (one-shots do not count).
  bool isPlaying() const;
  // Plays `oneShot` once at volume × volumeScale, alongside whatever already plays. A scale above
  // 1 makes up for a low volume, but the result is limited to full volume (the device's maximum
  // gain of 1); it never amplifies past the clip as recorded.
  void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

}  // namespace platform
