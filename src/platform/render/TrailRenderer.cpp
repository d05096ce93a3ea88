/*
 * Keeps the timed positions a moving object has passed through, for points() to hand out.
 * OnAfterFrame first drops expired points from the front, then, while emitting, adds a point or
 * moves the newest one.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(TrailRenderer) {
  type.Field("time", &TrailRenderer::time).Min(0)
      .Field("startWidth", &TrailRenderer::startWidth).Min(0)
      .Field("endWidth", &TrailRenderer::endWidth).Min(0)
      .Field("colorGradient", &TrailRenderer::colorGradient)
      .Field("minVertexDistance", &TrailRenderer::minVertexDistance).Min(0)
      .Field("emitting", &TrailRenderer::emitting)
      .Property<MaterialRef>(
          "material", [](const TrailRenderer& t) { return t.currentMaterialRef(); },
          [](TrailRenderer& t, const MaterialRef& m) { t.SetMaterial(m); })
      .Op("Clear", &TrailRenderer::Clear);
}

TrailRenderer::TrailRenderer() {
  // Each trail starts with a material object of its own.
  auto m = std::make_shared<Material>("particle");
  m->name = "trail";
  slot_.Set(m);
}

// Old points would otherwise join the place where the object was disabled to where it reappears.
void TrailRenderer::OnEnable() { points_.clear(); }

// Recorded after the frame's movement so the newest point sits where the object is drawn.
void TrailRenderer::OnAfterFrame() {
  const float now = Time::time();
  // Ages fall along the list, so the first point young enough ends the expired run. With time 0.5
  // at 10.0, a point born at 9.4 goes and one born at 9.6 stays.
  const auto expired = std::find_if(points_.begin(), points_.end(),
                                    [&](const Point& pt) { return now - pt.born <= std::max(time, 0.0f); });
  points_.erase(points_.begin(), expired);
  // Tested after the expiry, so a trail that stops emitting still fades out.
  if (!emitting || time <= 0.0f) return;
  const glm::vec3 p = transform().position();
  if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance) {
    points_.push_back({p, now});
  } else {
    // The head follows the object between recorded points.
    points_.back().position = p;
  }
}

}  // namespace platform
