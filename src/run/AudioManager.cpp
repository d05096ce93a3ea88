#include "run/AudioManager.h"

#include "platform/data/Registry.h"

namespace game {

platform::Ref<platform::AudioSource> AudioManager::source;

void AudioManager::OnStart() { source.Reset(GetComponent<platform::AudioSource>()); }

void AudioManager::PlaySFX(int number) { PlaySFX(number, volume); }

// A one-shot never cuts an effect that is still sounding on the same source.
void AudioManager::PlaySFX(int number, float volumeAlt) {
  source->PlayOneShot(SFX.at(static_cast<std::size_t>(number)), volumeAlt);
}

PLATFORM_REGISTER_COMPONENT(AudioManager) {
  type.Field("volume", &AudioManager::volume)
      .Field("SFX", &AudioManager::SFX)
      .Op("PlaySFX", static_cast<void (AudioManager::*)(int)>(&AudioManager::PlaySFX));
}

}  // namespace game
