/*
 * Keeps a line's points, edits them by index and hands them out in world space. The list is public
 * and can change size directly, so the indexed methods check against its current size. The
 * material passes through the slot: data reads the one that draws now, and writing one replaces
 * it.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(LineRenderer) {
  type.Field("positions", &LineRenderer::positions)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("startWidth", &LineRenderer::startWidth).Min(0)
      .Field("endWidth", &LineRenderer::endWidth).Min(0)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("loop", &LineRenderer::loop)
      .Property<MaterialRef>(
          "material", [](const LineRenderer& l) { return l.currentMaterialRef(); },
          [](LineRenderer& l, const MaterialRef& m) { l.SetMaterial(m); });
}

LineRenderer::LineRenderer() {
  // Starts the line unlit; an empty slot would fall back to the lit default.
  auto m = std::make_shared<Material>("unlit");
  m->name = "line";
  slot_.Set(m);
}

void LineRenderer::SetPositionCount(int count) {
  if (count < 0) count = 0;
  // Growing {A, B} to 4 gives {A, B, B, B}: the added segments have no length until their points
  // move.
  const glm::vec3 fill = positions.empty() ? glm::vec3(0.0f) : positions.back();
  positions.resize(static_cast<std::size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
  if (index < 0 || index >= positionCount()) {
    Log::Warning("LineRenderer on '" + (hasObject() ? gameObject().name : std::string()) + "': no point " +
                 std::to_string(index) + " (it has " + std::to_string(positionCount()) + ")");
    return;
  }
  positions[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return positions[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
  std::vector<glm::vec3> out;
  WorldPositions(out);
  return out;
}

void LineRenderer::WorldPositions(std::vector<glm::vec3>& out) const {
  // Clearing keeps the vector's capacity, so a caller reusing one list rarely allocates.
  out.clear();
  for (const glm::vec3& p : positions) out.push_back(useWorldSpace ? p : transform().TransformPoint(p));
}

}  // namespace platform
