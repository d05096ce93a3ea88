/*
 * Recolours the camera's background each frame by going through the zone borders in order and
 * mixing each next colour over the result so far.
 */
#include "menus/MapSky.h"

#include <algorithm>

#include "menus/WorldMapManager.h"
#include "platform/data/Registry.h"
#include "platform/render/Camera.h"

namespace game {

glm::vec4 MapSky::ColorAt(float z) const {
  if (colors.empty()) return glm::vec4(1.0f);
  const auto last = colors.size() - 1;
  glm::vec4 sky = colors[0];
  for (std::size_t k = 0; k < std::size(WorldMapManager::kZoneStarts) && k < last; ++k) {
    const float start = WorldMapManager::kZoneStarts[k];
    // The ramp is centred on the border: with a start of 200 and a blend of 80, t is 0 at z 160,
    // 0.5 at 200 and 1 at 240. A blend of 0 switches at the border and avoids the division.
    const float t = blend > 0.0f ? std::clamp((z - (start - blend * 0.5f)) / blend, 0.0f, 1.0f) : (z >= start ? 1.0f : 0.0f);
    sky += (colors[k + 1] - sky) * t;
  }
  return sky;
}

void MapSky::OnFrame() { gameObject().RequireComponent<platform::Camera>().backgroundColor = ColorAt(transform().position().z); }

PLATFORM_REGISTER_COMPONENT(MapSky) { type.Field("colors", &MapSky::colors).Field("blend", &MapSky::blend); }

}  // namespace game
