#pragma once
// A piece that rights itself: every frame it turns back toward the world-aligned rotation by
// the frame's time as a fraction of what is left, so it lags behind whatever swings it and
// settles upright.
#include "platform/scene/Component.h"

namespace game {

class Jigsaw : public platform::Component {
 public:
  void OnFrame() override;
};

}  // namespace game
