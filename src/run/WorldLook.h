#pragma once
// Keeps the world's look (the Environment on the same object) at the player's graphics level,
// so a change in the settings shows at once: 0 the plainest and fastest, 2 the richest.
#include "platform/scene/Component.h"

namespace platform {
class Environment;
}

namespace game {

class SaveData;

class WorldLook : public platform::Component {
 public:
  void OnStart() override;
  void OnFrame() override;

 private:
  platform::Ref<platform::Environment> environment_;
  platform::Ref<SaveData> saveData_;
};

}  // namespace game
