#pragma once
// The game's random numbers: one seeded generator, so a run with the same seed repeats exactly.
#include <cstdint>
#include <random>

namespace platform {

class Random {
 public:
  static void Seed(std::uint64_t seed);
  // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float Value();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace platform
