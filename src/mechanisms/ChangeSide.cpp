#include "mechanisms/ChangeSide.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "run/CameraFollower.h"
#include "run/SceneNames.h"

namespace game {

void ChangeSide::OnStart() { col.Reset(&gameObject().RequireComponent<platform::Collider>()); }

void ChangeSide::OnEnable() { deathSubscription_.Enable(this, &ChangeSide::ResetCol); }
void ChangeSide::OnDestroy() { deathSubscription_.Release(); }

// Entered or re-armed before its first frame, it finds its volume there and then.
platform::Collider& ChangeSide::Volume() {
  if (!col) OnStart();
  return *col;
}

void ChangeSide::OnTriggerEnter(platform::Collider& other) {
  if (other.gameObject().CompareTag(names::kPlayerTag)) {
    offset = left ? kSideShift : -kSideShift;
    platform::FindRequired(names::kCamera).RequireComponent<CameraFollower>().target_Offset.z += offset;
  }
  // Any body spends it, the character or not.
  Volume().SetEnabled(false);
}

void ChangeSide::ResetCol() { Volume().SetEnabled(true); }

PLATFORM_REGISTER_COMPONENT(ChangeSide) {
  type.Field("left", &ChangeSide::left).Field("col", &ChangeSide::col).Field("offset", &ChangeSide::offset);
}

}  // namespace game
