#include "mechanisms/LookAtCam.h"

#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/render/Camera.h"

namespace game {

void LookAtCam::OnFrame() {
  const platform::Camera* camera = platform::Camera::main();
  if (!camera) {
    // Said once, not every frame: a scene without a main camera has nothing to face.
    if (!toldNoCamera_) platform::Log::Error("LookAtCam on " + gameObject().path() + ": the scene has no main camera");
    toldNoCamera_ = true;
    return;
  }
  toldNoCamera_ = false;
  transform().LookAt(camera->transform().position());
}

PLATFORM_REGISTER_COMPONENT(LookAtCam) {}

}  // namespace game
