#pragma once
// A ribbon left behind a moving object. Points older than `time` seconds fade away; the
// ribbon's colour runs along `colorGradient` (newest at 0) multiplied by the material colour,
// so setting the material's alpha to 0 hides the whole trail.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/render/Gradient.h"
#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace platform {

class TrailRenderer : public Component {
 public:
  TrailRenderer();

  // How long a point stays, in seconds.
  float time = 0.5f;
  float startWidth = 0.5f;
  float endWidth = 0.0f;
  Gradient colorGradient;
  // The minimum distance between recorded points.
  float minVertexDistance = 0.1f;
  bool emitting = true;

  Material& material() { return slot_.instance(); }
  const Material& currentMaterial() const { return slot_.current(); }
  MaterialRef sharedMaterialRef() const { return slot_.sharedRef(); }
  MaterialRef currentMaterialRef() const { return slot_.currentRef(); }
  void SetMaterial(MaterialRef m) { slot_.Set(std::move(m)); }

  // Forgets every recorded point.
  void Clear() { points_.clear(); }

  struct Point {
    glm::vec3 position;
    float born;  // game time
  };
  const std::vector<Point>& points() const { return points_; }

  void OnEnable() override;
  void OnAfterFrame() override;

 private:
  MaterialSlot slot_;
  // Oldest first; a plain list (a few dozen points) keeps its room from frame to frame.
  std::vector<Point> points_;
};

}  // namespace platform
