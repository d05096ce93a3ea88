#pragma once
// Moves its object's own copy of the material late in the drawing order, after the ordinary
// see-through surfaces (water, waterfalls), so a cut-out drawn over them stays whole. Objects
// sharing the material keep their place.
#include "platform/scene/Component.h"

namespace game {

class CutOutQueue : public platform::Component {
 public:
  void OnStart() override;

  int queue() const { return order; }

 private:
  // Not set per object: every cut-out of a level sits in the same place.
  int order = 3800;
};

}  // namespace game
