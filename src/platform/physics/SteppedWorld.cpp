#include "platform/physics/SteppedWorld.h"

namespace platform {

void SteppedWorld::DetectContactsNow() {
  releasePredictiveContacts();
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
  contactsCurrent_ = true;
}

void SteppedWorld::performDiscreteCollisionDetection() {
  if (contactsCurrent_) {
    contactsCurrent_ = false;
    return;
  }
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
}

}  // namespace platform
