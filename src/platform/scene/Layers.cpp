#include "platform/scene/Layers.h"

#include <array>

namespace platform {
namespace {
// The built-in layers keep the indices players' tools expect; 8 and up are the game's own.
constexpr std::array<std::string_view, 10> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "Ground", "Player"};
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= static_cast<int>(kNames.size())) return "";
  return std::string(kNames[static_cast<std::size_t>(layer)]);
}

std::uint32_t Layers::Mask(const std::vector<std::string>& names) {
  std::uint32_t mask = 0;
  for (const auto& n : names) {
    const int l = NameToLayer(n);
    if (l >= 0) mask |= 1u << l;
  }
  return mask;
}

}  // namespace platform
