#include "player/Collectable.h"

#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "player/PickUpType.h"
#include "player/PlayerMov.h"
#include "run/SceneNames.h"

namespace game {

void Collectable::OnStart() { childFBX.Reset(&transform().RequireChild(0).gameObject()); }

void Collectable::OnFrame() {
  childFBX->transform().Rotate({0.0f, kSpinDegreesPerSecond * platform::Time::deltaTime(), 0.0f});
}

void Collectable::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  // Taken once: the second that it takes to vanish is no chance to take it again.
  for (platform::Collider* collider : gameObject().GetComponents<platform::Collider>()) collider->SetEnabled(false);
  gameObject().RequireComponent<platform::AudioSource>().Play();
  if (type == pickup::kSurprise) type = pickup::DrawSurprise();
  other.gameObject().RequireComponent<PlayerMov>().PowerUp(type);
  gameObject().RequireComponent<platform::Animation>().Play();
  platform::Destroy(&gameObject(), kRemoveDelay);
}

PLATFORM_REGISTER_COMPONENT(Collectable) { type.Field("type", &Collectable::type); }

}  // namespace game
