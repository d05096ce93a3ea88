#include "mechanisms/LiveProjectiles.h"

#include <sstream>

#include "platform/core/Engine.h"

namespace game {

std::optional<std::string> SpawnIntervalProblem(const std::string& spelled, float seconds) {
  if (seconds >= kShortestSpawnInterval) return std::nullopt;
  std::ostringstream out;
  out << spelled << " is " << seconds << " s: a projectile would come every frame; it must be at least 1/60 s";
  return out.str();
}

// A copy whose life has ended, or that a destroyer has taken, is no longer out.
void LiveProjectiles::Add(platform::GameObject& copy) {
  std::erase_if(copies_, [](const platform::Ref<platform::GameObject>& c) { return !c || c->destroyPending(); });
  if (copies_.size() >= kMax) {
    platform::Destroy(copies_.front().get());
    copies_.pop_front();
  }
  copies_.emplace_back(&copy);
}

}  // namespace game
