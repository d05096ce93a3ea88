#pragma once
// The world map's sky takes the colour of the difficulty zone in view, blending across the
// zone borders as the camera scrolls, so each part of the map has its own light.
#include <vector>

#include <glm/vec4.hpp>

#include "platform/scene/Component.h"

namespace platform {
class Camera;
}

namespace game {

class MapSky : public platform::Component {
 public:
  // One colour per zone.
  std::vector<glm::vec4> colors;
  // Camera z over which one zone's colour turns into the next.
  float blend = 80.0f;

  // The sky at camera z.
  glm::vec4 ColorAt(float z) const;

  void OnFrame() override;
};

}  // namespace game
