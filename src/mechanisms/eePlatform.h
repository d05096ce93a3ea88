#pragma once
// A shuttle that wakes when the character first lands on it, carries it to the far end and holds
// there (or at the start) while it stays aboard, turns once it steps off, and keeps shuttling,
// empty or not, until a death parks it at its start again after its "Relocate" clip.
#include <glm/vec3.hpp>

#include "platform/animation/Animation.h"
#include "platform/scene/Component.h"
#include "mechanisms/Carry.h"
#include "run/EventManager.h"

namespace game {

class eePlatform : public platform::Component {
 public:
  static constexpr float kResetDelay = 0.5f;

  float movSpeed = 0.0f;
  platform::Ref<platform::GameObject> wayPoint;
  glm::vec3 startPos{0.0f};
  glm::vec3 waypointStartPos{0.0f};
  bool shouldMove = false;
  bool playerInPlat = false;
  platform::Ref<platform::Animation> anim;

  void OnEnable() override;
  void OnStart() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnCollisionBegin(const platform::Collision& collision) override;
  void OnCollisionEnd(const platform::Collision& collision) override;

  void Relocate();
  void ResetPosAnim();
  void ResetPos();

 private:
  PlayerDeathSubscription deathSubscription_;
  carry::PlayerContacts playerContacts_;
};

}  // namespace game
