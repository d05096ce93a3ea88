#include "mechanisms/Push.h"

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collision.h"
#include "player/PlayerMov.h"
#include "run/AudioManager.h"
#include "run/SceneNames.h"

namespace game {

// A spawner may write 0 into a copy before it starts; it still knocks back with the default.
void Push::OnStart() {
  if (thrust == 0.0f) thrust = kDefaultThrust;
  if (audioToPlay == 0) audioToPlay = kDefaultSound;
  if (platform::GameObject* effects = platform::Find(names::kAudioManager)) {
    audioManager.Reset(effects->GetComponent<AudioManager>());
  }
}

void Push::OnCollisionBegin(const platform::Collision& collision) {
  platform::GameObject& other = *collision.gameObject;
  if (!other.CompareTag(names::kPlayerTag)) return;
  // Hit in the steps before its first frame (a projectile fired into the character).
  if (!started()) OnStart();
  PlaySound();
  const glm::vec3 away = other.transform().position() - collision.GetContact(0).point;
  const float length = glm::length(away);
  const glm::vec3 d = length < 0.00001f ? glm::vec3(0.0f) : away / length;
  // Normalised before the height is dropped: a hit from above or below pushes less, and one
  // from straight above clears a running knock-back.
  other.RequireComponent<PlayerMov>().externalForce = {d.x * thrust, 0.0f, d.z * thrust};
}

// A scene without the sound player loses the sound, not the knock-back.
void Push::PlaySound() {
  if (!audioManager) {
    platform::Log::Error("Push on " + gameObject().path() + ": no sound player on \"" + names::kAudioManager + "\"");
    return;
  }
  audioManager->PlaySFX(audioToPlay);
}

PLATFORM_REGISTER_COMPONENT(Push) {
  type.Field("thrust", &Push::thrust)
      .Min(0)
      .Field("audioToPlay", &Push::audioToPlay)
      .Min(0)
      .Field("audioManager", &Push::audioManager);
}

}  // namespace game
