/*
 * Handles the first touch of a checkpoint flag in one pass through the Manager, the Water, the
 * player and the camera. The handler switches its own collider off, then writes the respawn state
 * into the Manager: spawn point, water distance, bonus time and camera offset. The water is only
 * given a new target and speed here; its own frames carry out the move. The camera has to be
 * settled before its offset is copied, or respawns would restore the old one.
 */
#include "water/CheckPoint.h"

#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/PlayerMov.h"
#include "run/AudioManager.h"
#include "run/CameraFollower.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "water/Water.h"

namespace game {

namespace {
constexpr int kCheckPointSound = 8;
constexpr float kDefaultWaterSpeed = 5.0f;

// In a level scene the main camera is the one on "Camera"; later respawns restore its offset.
CameraFollower& MainCameraFollower() {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) throw std::logic_error("no main camera");
  return camera->gameObject().RequireComponent<CameraFollower>();
}
}  // namespace

void CheckPoint::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  // Fires once per run: nothing switches the collider on again.
  gameObject().RequireComponent<platform::Collider>().SetEnabled(false);
  Manager& manager = platform::FindRequired(names::kManager).RequireComponent<Manager>();
  platform::FindRequired(names::kAudioManager).RequireComponent<AudioManager>().PlaySFX(kCheckPointSound, kSoundVolume);
  manager.spawnpoint = wayPoint->transform().position();
  ShowBanner();
  gameObject().RequireComponentInParent<platform::Animator>().Play("CheckFlagAnim");
  for (const auto& burst : particles) burst->Play();
  PlayerMov& mov = other.gameObject().RequireComponent<PlayerMov>();
  // Copies the flag either way: without a coin in hand, the secured state becomes false.
  mov.starCoinSecured = mov.starCoinPicked;
  MoveWater();
  manager.waterRepInt = waterInt;
  // The manager caps the timer at its maximum on its next frame.
  manager.timer += kBonusTime;
  // The data allows 0, and here it stands for the default of 5, half a unit of climb per second.
  if (waterSpeed == 0.0f) waterSpeed = kDefaultWaterSpeed;
  platform::FindRequired(names::kWater).RequireComponent<Water>().moveSpeed = waterSpeed;
  SettleCamera();
  manager.camOffset = MainCameraFollower().target_Offset;
}

void CheckPoint::ShowBanner() {
  platform::GameObject& banner = platform::FindRequired(names::kLevelCheck);
  banner.transform().RequireChild(0).gameObject().RequireComponent<platform::Text>().text = "CheckPoint!";
  banner.RequireComponent<platform::Animator>().Play("LevelCheck");
}

void CheckPoint::MoveWater() {
  // With the way point at height 30 and `waterInt` 20, the water glides to height 10. It also
  // heads for the way point's x and z until the climb follows the player again.
  const glm::vec3 below = wayPoint->transform().position() - glm::vec3(0.0f, waterInt, 0.0f);
  platform::FindRequired(names::kWater).RequireComponent<Water>().RePosition(below);
}

void CheckPoint::SettleCamera() {
  CameraFollower& follower = platform::FindRequired(names::kCamera).RequireComponent<CameraFollower>();
  // The side shift is relative, so an offset of 77 becomes 107; the other branch sets the depth
  // outright and so drops any earlier shift.
  if (changeSide) {
    follower.target_Offset.z += kSideShift;
  } else {
    follower.target_Offset.z = kCameraDepth;
  }
}

PLATFORM_REGISTER_COMPONENT(CheckPoint) {
  type.Field("wayPoint", &CheckPoint::wayPoint)
      .Field("waterSpeed", &CheckPoint::waterSpeed).Min(0)
      .Field("waterInt", &CheckPoint::waterInt).Min(0)
      .Field("particles", &CheckPoint::particles)
      .Field("changeSide", &CheckPoint::changeSide);
}

}  // namespace game
