#pragma once
// Turns its piece every frame about the piece's own axes, at 40 × `direction` degrees a second,
// once `waitTime` has passed; keeps turning through deaths.
#include "mechanisms/Spinner.h"

namespace game {

class Rotator : public Spinner {
 public:
  static constexpr float kDegreesPerUnit = 40.0f;

  void OnFrame() override;
};

}  // namespace game
