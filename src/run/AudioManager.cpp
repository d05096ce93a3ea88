#include "run/AudioManager.h"

#include "platform/data/Registry.h"
#include "platform/scene/ListEntry.h"

namespace game {

platform::Ref<platform::AudioSource> AudioManager::source;

void AudioManager::OnStart() { source.Reset(GetComponent<platform::AudioSource>()); }

void AudioManager::PlaySFX(int number) { PlaySFX(number, volume); }

// A one-shot never cuts an effect that is still sounding on the same source.
void AudioManager::PlaySFX(int number, float volumeAlt) {
  if (const auto* clip = platform::EntryAt(SFX, number, *this, "SFX")) source->PlayOneShot(*clip, volumeAlt);
}

PLATFORM_REGISTER_COMPONENT(AudioManager) {
  type.Field("volume", &AudioManager::volume).Min(0)
      .Field("SFX", &AudioManager::SFX)
      .Op("PlaySFX", static_cast<void (AudioManager::*)(int)>(&AudioManager::PlaySFX));
}

}  // namespace game
