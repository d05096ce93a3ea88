/*
 * Integers and floats alike draw from one process-wide generator, so the order of calls decides
 * which value each caller gets.
 */
#include "platform/core/Random.h"

namespace platform {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(0x71de5eedULL);
  return engine;
}

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

// The standard distributions differ between library versions; these mappings do not.
int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widening to 64 bits first keeps the subtraction from overflowing, as it would for INT_MIN to
  // INT_MAX.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = Engine()();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
  // The top 53 bits fit a double exactly, and dividing by 2^53 - 1 lets the result reach 1.
  return static_cast<float>(static_cast<double>(Engine()() >> 11) / static_cast<double>((1ULL << 53) - 1));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

}  // namespace platform
