#pragma once
// A flag along the course. Its first touch moves the respawn point here, secures a carried star
// coin, sends the water below the flag at this stretch's speed, gives back time and settles the
// camera offset that later respawns restore.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/render/ParticleSystem.h"

namespace game {

class CheckPoint : public platform::Component {
 public:
  static constexpr float kBonusTime = 15.0f;
  static constexpr float kSoundVolume = 0.85f;
  static constexpr float kCameraDepth = 77.0f;
  static constexpr float kSideShift = 30.0f;

  platform::Ref<platform::GameObject> wayPoint;
  float waterSpeed = 5.0f;
  float waterInt = 20.0f;
  std::vector<platform::Ref<platform::ParticleSystem>> particles;
  bool changeSide = false;

  void OnTriggerEnter(platform::Collider& other) override;

 private:
  void ShowBanner();
  void MoveWater();
  void SettleCamera();
};

}  // namespace game
