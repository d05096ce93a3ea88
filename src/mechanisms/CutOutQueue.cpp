/*
 * On start, writes a fixed queue number into the material its object's mesh renderer hands out.
 */
#include "mechanisms/CutOutQueue.h"

#include "platform/data/Registry.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void CutOutQueue::OnStart() { gameObject().RequireComponent<platform::MeshRenderer>().material().renderQueue = order; }

PLATFORM_REGISTER_COMPONENT(CutOutQueue) {}

}  // namespace game
