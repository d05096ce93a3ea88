#pragma once
// Keeps a menu's character model in the skin chosen in the shop (the skin holder's skinToUse),
// changing it as soon as another skin is chosen.
#include "platform/render/MeshFilter.h"
#include "platform/scene/Component.h"

namespace game {

class SkinPreview : public platform::Component {
 public:
  platform::Ref<platform::MeshFilter> target;

  void OnStart() override;
  void OnFrame() override;

 private:
  int shown_ = -1;
};

}  // namespace game
