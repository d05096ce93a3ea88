/*
 * Stores the landscape scale and offset once, then sets both from those stored values times one
 * factor, so repeated turns of the screen never compound.
 */
#include "menus/PortraitScale.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace game {

void PortraitScale::OnStart() {
  landscapeScale_ = transform().localScale();
  landscapePosition_ = transform().localPosition();
  OnFrame();
}

void PortraitScale::OnFrame() {
  const platform::Engine& engine = *gameObject().engine();
  const float k = engine.screenHeight() > engine.screenWidth() ? portraitScale : 1.0f;
  // applied_ starts at 0, so a first factor of 1 or 2 gets through; later frames write only on a
  // change.
  if (k == applied_) return;
  applied_ = k;
  transform().SetLocalScale(landscapeScale_ * k);
  transform().SetLocalPosition(landscapePosition_ * k);
}

PLATFORM_REGISTER_COMPONENT(PortraitScale) { type.Field("portraitScale", &PortraitScale::portraitScale); }

}  // namespace game
