/*
 * Spins the model each frame and, when the player's collider enters the trigger, passes the
 * pick-up's type to PlayerMov::PowerUp and schedules the object's removal. SetupProblems reports
 * whatever the other handlers would find missing, such as the model child that OnStart stores for
 * OnFrame.
 */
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

std::vector<std::string> Collectable::SetupProblems() const {
  std::vector<std::string> problems;
  if (transform().childCount() < 1) problems.push_back("a pick-up needs its model as its first child");
  if (!GetComponent<platform::AudioSource>()) problems.push_back("a pick-up needs an AudioSource for its sound");
  if (!GetComponent<platform::Animation>()) problems.push_back("a pick-up needs an Animation for its vanishing clip");
  const platform::Collider* trigger = GetComponent<platform::Collider>();
  if (!trigger || !trigger->isTrigger) problems.push_back("a pick-up needs a trigger collider");
  if (!pickup::IsKnown(type)) problems.push_back("type " + std::to_string(type) + " is not a pick-up type");
  return problems;
}

void Collectable::OnStart() { childFBX.Reset(&transform().RequireChild(0).gameObject()); }

void Collectable::OnFrame() {
  // Scaling by the frame time keeps the turn independent of the frame rate: a frame of 0.02 s
  // turns the model 0.9 degrees.
  childFBX->transform().Rotate({0.0f, kSpinDegreesPerSecond * platform::Time::deltaTime(), 0.0f});
}

void Collectable::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  // Taken once: the second that it takes to vanish is no chance to take it again.
  for (platform::Collider* collider : gameObject().GetComponents<platform::Collider>()) collider->SetEnabled(false);
  gameObject().RequireComponent<platform::AudioSource>().Play();
  // Resolved before PowerUp is called, so the type stored and passed on is one of the codes 1 to
  // 8.
  if (type == pickup::kSurprise) type = pickup::DrawSurprise();
  other.gameObject().RequireComponent<PlayerMov>().PowerUp(type);
  gameObject().RequireComponent<platform::Animation>().Play();
  // The sound and the clip sit on this object, so it has to outlive the call by the delay for them
  // to play.
  platform::Destroy(&gameObject(), kRemoveDelay);
}

PLATFORM_REGISTER_COMPONENT(Collectable) { type.Field("type", &Collectable::type); }

}  // namespace game
