/*
 * Compares the skin holder's number each frame with the last one seen and swaps the target's mesh
 * only when they differ.
 */
#include "player/SkinPreview.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "player/SkinAssigner.h"
#include "run/SceneNames.h"

namespace game {

void SkinPreview::OnStart() { OnFrame(); }

void SkinPreview::OnFrame() {
  const SkinAssigner* skins = SkinAssigner::GetInstance();
  if (!skins || skins->skinToUse == shown_) return;
  // Noted before the range check, so a number without a mesh leaves the old model showing.
  shown_ = skins->skinToUse;
  if (skins->skinToUse >= 0 && static_cast<std::size_t>(skins->skinToUse) < skins->meshes.size()) {
    target->mesh = skins->meshes[static_cast<std::size_t>(skins->skinToUse)];
  }
}

PLATFORM_REGISTER_COMPONENT(SkinPreview) { type.Field("target", &SkinPreview::target); }

}  // namespace game
