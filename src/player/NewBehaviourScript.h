#pragma once
// The skin showcase: a row of skin models shown one after another, each for 0.9 seconds of game
// time, with the trail beside them taking the colours of the model shown. It runs through the
// row once and stops on the last model.
#include <vector>

#include "platform/core/Routine.h"
#include "platform/render/Gradient.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Component.h"

namespace game {

class NewBehaviourScript : public platform::Component {
 public:
  static constexpr float kShowSeconds = 0.9f;

  // One skin model each, in showing order; the scene shows the first and hides the others.
  std::vector<platform::Ref<platform::GameObject>> meshes;
  // The trail colours of each model.
  std::vector<platform::Gradient> a;
  platform::Ref<platform::TrailRenderer> trail;

  void OnStart() override;

 private:
  platform::Routine Show();
};

}  // namespace game
