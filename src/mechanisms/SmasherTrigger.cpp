/*
 * Lets tagged entries through and plays the state anew for each; `anim` comes from the scene data,
 * since no code here looks it up.
 */
#include "mechanisms/SmasherTrigger.h"

#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "run/SceneNames.h"

namespace game {

void SmasherTrigger::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  anim->Play(kState);
}

PLATFORM_REGISTER_COMPONENT(SmasherTrigger) { type.Field("anim", &SmasherTrigger::anim); }

}  // namespace game
