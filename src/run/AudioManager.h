#pragma once
// Plays short sound effects by slot number, fire-and-forget, on the audio source of the
// AudioManager that started most recently.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace game {

class AudioManager : public platform::Component {
 public:
  float volume = 10.0f;
  std::vector<platform::AudioClipRef> SFX;
  // Shared by every instance: effects play on the newest scene's source.
  static platform::Ref<platform::AudioSource> source;

  void OnStart() override;
  void PlaySFX(int number);
  void PlaySFX(int number, float volumeAlt);
};

}  // namespace game
