#pragma once
// The skin holder on the persistent "SkinManager": the body mesh and trail colours of each of the
// skins, and the one in use. It is created in the start-up scene, survives every scene change,
// and starts the game by loading the next scene at once. Player controllers ask it to dress them.
#include <vector>

#include "platform/render/Gradient.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {
class MeshFilter;
class TrailRenderer;
}  // namespace platform

namespace game {

class SkinAssigner : public platform::Component {
 public:
  // Indexed by skin number, like the record's skin list.
  std::vector<platform::MeshRef> meshes;
  std::vector<platform::Gradient> trailColors;
  int skinToUse = 0;

  // The first skin holder created; a later one (scene 0 loaded again) removes itself.
  static SkinAssigner* GetInstance();

  // Gives the body the mesh and the trail the gradient of the skin in use.
  void AssignSkin(platform::MeshFilter& playerMesh, platform::TrailRenderer& trail) const;

  void OnCreate() override;
  void OnDestroy() override;
};

}  // namespace game
