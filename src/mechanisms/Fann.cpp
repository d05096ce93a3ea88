/*
 * Gives the character one upward velocity change as it enters the volume.
 */
#include "mechanisms/Fann.h"

#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "run/SceneNames.h"

namespace game {

void Fann::OnTriggerEnter(platform::Collider& other) {
  platform::GameObject& entering = other.gameObject();
  if (!entering.CompareTag(names::kPlayerTag)) return;
  // Added to the current vertical speed: a thrust of 0.1 gives 0.1 × 100 = 10 units per second
  // upward, so a fall at 4 becomes a rise at 6.
  entering.RequireComponent<platform::Rigidbody>().AddForce({0.0f, thrust * kLiftScale, 0.0f},
                                                            platform::ForceMode::VelocityChange);
}

PLATFORM_REGISTER_COMPONENT(Fann) { type.Field("thrust", &Fann::thrust).Min(0); }

}  // namespace game
