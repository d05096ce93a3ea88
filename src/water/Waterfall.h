#pragma once
// A solid waterfall that kills on contact, textured in the player's water colour.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Texture.h"

namespace game {

class AudioManager;
class Manager;

class Waterfall : public platform::Component {
 public:
  platform::Ref<Manager> managerCs;
  platform::Ref<AudioManager> audioManagerCs;
  std::vector<platform::TextureRef> mats;

  void OnStart() override;
  void OnCollisionBegin(const platform::Collision& collision) override;

 private:
  void SetUp();
};

}  // namespace game
