#pragma once
// Scrolls the world map's camera along z while the pointer is held and dragged sideways, faster
// the farther the pointer is from where it went down; glides to a node when asked.
#include <glm/vec3.hpp>

#include "platform/scene/Component.h"

namespace game {

class CameraDrag : public platform::Component {
 public:
  static constexpr float kMinZ = -40.0f;
  static constexpr float kMaxZ = 1075.0f;
  // The camera looks at a node from this far back along z.
  static constexpr float kNodeDistance = 150.0f;
  // Nodes closer to the start than this leave the camera where it is.
  static constexpr float kLowestGlideZ = -30.0f;
  static constexpr float kGlideRate = 10.0f;
  static constexpr float kArrivalDistance = 10.0f;

  bool canMove = true;
  float dragSpeed = 18.0f;
  glm::vec3 dragOrigin{0.0f};
  glm::vec3 wayPoint{0.0f};

  // Starts a glide to look at a node at `newPos`, unless it lies too close to the start.
  void RepositionCam(glm::vec3 newPos);

  void OnFrame() override;

 private:
  void Drag();
  void Glide();
  // A press that lands on a button or panel belongs to the interface, not to the map.
  bool dragging_ = false;
};

}  // namespace game
