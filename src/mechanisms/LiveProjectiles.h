#pragma once
// The copies one spawner has out at once. A spawner that fires faster than its projectiles die
// would otherwise add to the level for as long as it runs; past the limit the oldest copy goes
// as each new one comes, so the rhythm by the spawner stays what the player sees.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace game {

// The shortest time a spawner's data may put between two copies: a frame at 60 frames a second.
// Shorter, it would make one every frame.
inline constexpr float kShortestSpawnInterval = 1.0f / 60.0f;
// What the data check says of an interval below that (or not a number), with the fields that
// make it up as `spelled`; nothing for one that is long enough.
std::optional<std::string> SpawnIntervalProblem(const std::string& spelled, float seconds);

class LiveProjectiles {
 public:
  // Far above what any course's rhythm and lifetimes keep out (two or three), and above what a
  // cannon firing as fast as it can (every 0.12 s) keeps out in its default 3 s lifetime.
  static constexpr std::size_t kMax = 32;

  // Counts a copy just made, removing the oldest still out when that makes one too many.
  void Add(platform::GameObject& copy);

 private:
  std::deque<platform::Ref<platform::GameObject>> copies_;
};

}  // namespace game
