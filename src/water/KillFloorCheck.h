#pragma once
// The data check of a course that sends the water away (the avalanche's): something deadly (a
// water or a waterfall) must lie under the whole of it, out to the fall-out margin past its
// platforms. Where nothing does, a character that walks off falls past everything it can see
// until the fall-out rule takes it: `--check` warns, naming a point of the gap.
#include <filesystem>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"

namespace game {

class KillFloorCheck {
 public:
  // A rectangle across (x, z).
  struct Area {
    float x0, x1, z0, z1;
    bool Holds(const glm::vec2& p) const { return p.x >= x0 && p.x <= x1 && p.y >= z0 && p.y <= z1; }
  };

  static std::vector<platform::DataIssue> Audit(const std::filesystem::path& file, const platform::BuiltObjects& built);
  // A point of `area` that none of `covers` lies over, or none when they cover it all.
  static std::optional<glm::vec2> Uncovered(const Area& area, const std::vector<Area>& covers);
};

}  // namespace game
