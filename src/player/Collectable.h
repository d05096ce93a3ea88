#pragma once
// One pick-up of a course: its model spins, and the character touching it takes it (a coin, a
// candy or a green coin, by `type`), hears its sound and sees it vanish.
#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace game {

class Collectable : public platform::Component {
 public:
  static constexpr float kSpinDegreesPerSecond = 45.0f;
  static constexpr float kRemoveDelay = 1.0f;

  // A code of PickUpType.h; a surprise is replaced by the type it draws.
  int type = 0;

  // A pick-up carries its model as its first child, a sound, a vanishing clip and a trigger.
  std::vector<std::string> SetupProblems() const override;
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& other) override;

 private:
  // The visible model, the first child.
  platform::Ref<platform::GameObject> childFBX;
};

}  // namespace game
