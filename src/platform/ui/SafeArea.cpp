#include "platform/ui/SafeArea.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/UserSettings.h"

namespace platform {
namespace {

float ReadMargin(const UserSettings& settings) {
  const nlohmann::json* value = settings.Find(SafeArea::kSection, SafeArea::kMarginKey);
  if (!value) return SafeArea::kDefaultMarginPercent;
  if (value->is_number() && std::isfinite(value->get<double>())) {
    const float percent = value->get<float>();
    if (percent >= 0.0f && percent <= SafeArea::kMaxMarginPercent) return percent;
  }
  Log::Error("Settings: " + std::string(SafeArea::kSection) + "." + SafeArea::kMarginKey + " " + value->dump() +
             " is not a percentage from 0 to 20; it reads as " + std::to_string(int(SafeArea::kDefaultMarginPercent)));
  return SafeArea::kDefaultMarginPercent;
}

}  // namespace

SafeArea::SafeArea(Engine& engine) : marginPercent_(ReadMargin(engine.System<UserSettings>())) {}

Rect SafeArea::SafeRect(glm::vec2 screenSize) const {
  const float margin = std::min(screenSize.x, screenSize.y) * marginPercent_ / 100.0f;
  auto side = [&](float inset) { return std::max(inset, margin); };
  return {{side(device_.left), side(device_.bottom)}, {screenSize.x - side(device_.right), screenSize.y - side(device_.top)}};
}

}  // namespace platform
