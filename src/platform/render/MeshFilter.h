#pragma once
// Holds the mesh an object's MeshRenderer draws.
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

class MeshFilter : public Component {
 public:
  MeshFilter();
  MeshRef mesh;
  void SetMesh(const std::string& name);
};

}  // namespace platform
