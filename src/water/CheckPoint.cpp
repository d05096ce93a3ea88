#include "water/CheckPoint.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Collider.h"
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
}  // namespace

void CheckPoint::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  // Fires once per run: nothing switches the collider on again.
  GetComponent<platform::Collider>()->SetEnabled(false);
  Manager* manager = platform::Find(names::kManager)->GetComponent<Manager>();
  platform::Find(names::kAudioManager)->GetComponent<AudioManager>()->PlaySFX(kCheckPointSound, kSoundVolume);
  manager->spawnpoint = wayPoint->transform().position();
  ShowBanner();
  gameObject().GetComponentInParent<platform::Animator>()->Play("CheckFlagAnim");
  for (const auto& burst : particles) burst->Play();
  PlayerMov* mov = other.gameObject().GetComponent<PlayerMov>();
  mov->starCoinSecured = mov->starCoinPicked;
  MoveWater();
  manager->waterRepInt = waterInt;
  // The manager caps the timer at its maximum on its next frame.
  manager->timer += kBonusTime;
  if (waterSpeed == 0.0f) waterSpeed = kDefaultWaterSpeed;
  platform::Find(names::kWater)->GetComponent<Water>()->moveSpeed = waterSpeed;
  SettleCamera();
  manager->camOffset = platform::Engine::Current().FindWithTag("MainCamera")->GetComponent<CameraFollower>()->target_Offset;
}

void CheckPoint::ShowBanner() {
  platform::GameObject* banner = platform::Find(names::kLevelCheck);
  banner->transform().GetChild(0)->gameObject().GetComponent<platform::Text>()->text = "CheckPoint!";
  banner->GetComponent<platform::Animator>()->Play("LevelCheck");
}

void CheckPoint::MoveWater() {
  const glm::vec3 below = wayPoint->transform().position() - glm::vec3(0.0f, waterInt, 0.0f);
  platform::Find(names::kWater)->GetComponent<Water>()->RePosition(below);
}

void CheckPoint::SettleCamera() {
  CameraFollower* follower = platform::Find(names::kCamera)->GetComponent<CameraFollower>();
  if (changeSide) {
    follower->target_Offset.z += kSideShift;
  } else {
    follower->target_Offset.z = kCameraDepth;
  }
}

PLATFORM_REGISTER_COMPONENT(CheckPoint) {
  type.Field("wayPoint", &CheckPoint::wayPoint)
      .Field("waterSpeed", &CheckPoint::waterSpeed)
      .Field("waterInt", &CheckPoint::waterInt)
      .Field("particles", &CheckPoint::particles)
      .Field("changeSide", &CheckPoint::changeSide);
}

}  // namespace game
