#pragma once
// A line through a list of points, in world space or in the object's own space.
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace platform {

class LineRenderer : public Component {
 public:
  LineRenderer();

  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  bool loop = false;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows with copies of the last point (or the origin), or drops the last points.
  void SetPositionCount(int count);
  // Index outside the list: ignored with a warning.
  void SetPosition(int index, const glm::vec3& p);
  glm::vec3 GetPosition(int index) const;
  // The points in world space, whichever space they are kept in.
  std::vector<glm::vec3> WorldPositions() const;
  // The same into a list the caller keeps.
  void WorldPositions(std::vector<glm::vec3>& out) const;

  Material& material() { return slot_.instance(); }
  const Material& currentMaterial() const { return slot_.current(); }
  MaterialRef sharedMaterialRef() const { return slot_.sharedRef(); }
  MaterialRef currentMaterialRef() const { return slot_.currentRef(); }
  void SetMaterial(MaterialRef m) { slot_.Set(std::move(m)); }

 private:
  MaterialSlot slot_;
};

}  // namespace platform
