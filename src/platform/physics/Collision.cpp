/*
 * Reaches the other object's transform; gameObject must be set first.
 */
#include "platform/physics/Collision.h"

#include "platform/scene/GameObject.h"

namespace platform {

Transform& Collision::transform() const { return gameObject->transform(); }

}  // namespace platform
