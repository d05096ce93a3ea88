/*
 * Keeps one skin holder alive across scene loads and dresses a character from it. The first
 * component created becomes the shared instance and a later one destroys its own object.
 * `AssignSkin` reads `skinToUse` as an index into two parallel lists.
 */
#include "player/SkinAssigner.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TrailRenderer.h"

namespace game {

namespace {

platform::Ref<SkinAssigner>& Instance() {
  static platform::Ref<SkinAssigner> instance;
  return instance;
}

}  // namespace

SkinAssigner* SkinAssigner::GetInstance() { return Instance().get(); }

void SkinAssigner::OnCreate() {
  platform::Engine& engine = *gameObject().engine();
  engine.KeepAcrossLoads(gameObject());
  if (!Instance()) {
    Instance().Reset(this);
  } else {
    engine.Destroy(&gameObject());
  }
  // A scene file outside the build list has no next scene.
  const int scene = engine.sceneBuildIndex();
  if (scene >= 0) engine.LoadScene(scene + 1);
}

void SkinAssigner::OnDestroy() {
  // Only the registered instance clears the reference; a duplicate being destroyed must leave it
  // alone.
  if (Instance().get() == this) Instance().Reset();
}

void SkinAssigner::AssignSkin(platform::MeshFilter& playerMesh, platform::TrailRenderer& trail) const {
  const auto skin = static_cast<std::size_t>(skinToUse);
  // Both lists must hold the index, and nothing is changed otherwise: with five meshes and four
  // gradients, skin 4 is refused rather than half applied.
  if (skinToUse < 0 || skin >= meshes.size() || skin >= trailColors.size()) {
    platform::Log::Error("SkinManager has no skin " + std::to_string(skinToUse) + " (" + std::to_string(meshes.size()) +
                         " meshes, " + std::to_string(trailColors.size()) + " trail gradients); the character keeps its own");
    return;
  }
  playerMesh.mesh = meshes[skin];
  trail.colorGradient = trailColors[skin];
}

PLATFORM_REGISTER_COMPONENT(SkinAssigner) {
  type.Field("meshes", &SkinAssigner::meshes)
      .Field("trailColors", &SkinAssigner::trailColors)
      .Field("skinToUse", &SkinAssigner::skinToUse);
}

}  // namespace game
