#include "mechanisms/Testing.h"

#include "mechanisms/Landing.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace game {

// Not normalised on purpose: the push grows with the distance from the contact to the origin.
void Testing::OnCollisionBegin(const platform::Collision& collision) {
  platform::GameObject& other = *collision.gameObject;
  const glm::vec3 lever = other.transform().position() - collision.GetContact(0).point;
  platform::Rigidbody& body = other.RequireComponent<platform::Rigidbody>();
  if (glm::length(lever) > 0.00001f) StopAgainst(body, glm::normalize(lever));
  body.AddForce(force * lever, platform::ForceMode::Force);
  platform::Log::Info(kLogLine);
}

PLATFORM_REGISTER_COMPONENT(Testing) { type.Field("force", &Testing::force); }

}  // namespace game
