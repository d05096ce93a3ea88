#pragma once
// A restless player with a seed, for the soak: the stick pushed anywhere and let go, jumps,
// pauses, taps on whatever button shows and anywhere else, drags over the map, the menu keys, the
// outcome of every ad it is shown, and a revive now and then when the time runs out. It feeds the
// game through the script commands, the way a player's fingers and keys reach it.
#include <cstdint>
#include <random>
#include <string>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "platform/core/Engine.h"

namespace soak {

class SoakPlayer {
 public:
  explicit SoakPlayer(std::uint32_t seed) : rng_(seed) {}
  // This frame's input, given before the frame runs.
  void Act(platform::Engine& engine);

 private:
  bool OneIn(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_) == 0; }
  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  glm::vec2 ScreenPoint(const platform::Engine& engine);
  void Steer(platform::Engine& engine);
  void TapAButton(platform::Engine& engine);
  void Revive(platform::Engine& engine);
  static void Command(platform::Engine& engine, const std::string& name, const nlohmann::json& body);

  std::mt19937 rng_;
  int stickFrames_ = 0;
  glm::vec2 stick_{0.0f};
};

}  // namespace soak
