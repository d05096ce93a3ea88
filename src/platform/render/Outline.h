#pragma once
// A coloured outline around the object's mesh (and its children's meshes). In the silhouette
// modes the parts of the mesh hidden behind other geometry show as a flat silhouette of the
// outline colour, so a character stays visible behind obstacles.
#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"

namespace platform {

class Outline : public Component {
 public:
  enum class Mode { OutlineAll, OutlineVisible, OutlineHidden, OutlineAndSilhouette, SilhouetteOnly };

  Mode mode = Mode::OutlineAll;
  glm::vec4 outlineColor{1.0f, 1.0f, 1.0f, 1.0f};
  // In screen pixels at 720 lines.
  float outlineWidth = 2.0f;
};

template <>
struct EnumNames<Outline::Mode> {
  static std::vector<std::pair<std::string, Outline::Mode>> Values() {
    using M = Outline::Mode;
    return {{"outlineAll", M::OutlineAll},
            {"outlineVisible", M::OutlineVisible},
            {"outlineHidden", M::OutlineHidden},
            {"outlineAndSilhouette", M::OutlineAndSilhouette},
            {"silhouetteOnly", M::SilhouetteOnly}};
  }
};

}  // namespace platform
