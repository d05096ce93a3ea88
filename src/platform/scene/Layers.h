#pragma once
// Named layers; an object carries one, ray queries filter by a mask of them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kUI = 5;
  static constexpr std::uint32_t kAll = 0xFFFFFFFFu;
  // What a default ray query sees: every layer but "Ignore Raycast".
  static constexpr std::uint32_t kDefaultRaycastMask = ~(1u << kIgnoreRaycast);

  // -1 for a name that is not a layer.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static std::uint32_t Mask(const std::vector<std::string>& names);
};

}  // namespace platform
