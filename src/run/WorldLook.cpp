/*
 * Copies the saved graphics level and the camera's background colour into the Environment on every
 * frame. The components are looked up once at start, and each frame tests the kept references
 * again before using them.
 */
#include "run/WorldLook.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace game {

void WorldLook::OnStart() {
  environment_.Reset(&gameObject().RequireComponent<platform::Environment>());
  saveData_.Reset(&platform::FindRequired(names::kDataManager).RequireComponent<SaveData>());
  camera_.Reset(&platform::FindRequired(names::kCamera).RequireComponent<platform::Camera>());
}

void WorldLook::OnFrame() {
  platform::Environment* environment = environment_.get();
  const SaveData* save = saveData_.get();
  if (!environment) return;
  // Held to 0..2 whatever the record's field says: 5 gives 2.
  if (save) environment->quality = std::clamp(save->graphicLevel, 0, 2);
  if (const platform::Camera* camera = camera_.get()) environment->skyTop = camera->backgroundColor;
}

PLATFORM_REGISTER_COMPONENT(WorldLook) {}

}  // namespace game
