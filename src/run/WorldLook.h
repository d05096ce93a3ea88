#pragma once
// Keeps the world's look (the Environment on the same object) at the player's graphics level,
// so a change in the settings shows at once (0 the plainest and fastest, 2 the richest), and
// its sky's top at the main camera's background colour, which the run manager tints with the
// player's water colour.
#include "platform/scene/Component.h"

namespace platform {
class Camera;
class Environment;
}  // namespace platform

namespace game {

class SaveData;

class WorldLook : public platform::Component {
 public:
  void OnStart() override;
  void OnFrame() override;

 private:
  platform::Ref<platform::Environment> environment_;
  platform::Ref<SaveData> saveData_;
  platform::Ref<platform::Camera> camera_;
};

}  // namespace game
