#pragma once
// The codes of the pick-ups a course holds, as `Collectable.type` and `PlayerMov::PowerUp` take
// them, with how long each timed power-up lasts.
#include "platform/core/Random.h"

namespace game::pickup {

inline constexpr int kStarCoin = -1;
inline constexpr int kGreenCoin = -2;
inline constexpr int kCoin = 0;
inline constexpr int kFeatherFall = 1;
inline constexpr int kExtraJump = 2;
inline constexpr int kSpeedBoost = 3;
inline constexpr int kSpringJump = 4;
inline constexpr int kTimerFreeze = 5;
inline constexpr int kWaterSlowDown = 6;
inline constexpr int kExtraTime = 7;
inline constexpr int kEmpty = 8;
inline constexpr int kEmptyToo = 9;
inline constexpr int kSurprise = 15;
inline constexpr int kSuperSpeed = 16;
inline constexpr int kCoinDoubler = 17;

// A surprise turns into one of these, each equally likely.
inline constexpr int kFirstSurprise = kFeatherFall;
inline constexpr int kLastSurprise = kEmpty;

inline constexpr float kFeatherFallSeconds = 15.0f;
inline constexpr float kTimedSeconds = 10.0f;
inline constexpr float kSuperSpeedSeconds = 9.0f;

// One of the codes above: a course naming another is refused by the data check.
inline constexpr bool IsKnown(int type) {
  return (type >= kGreenCoin && type <= kEmptyToo) || (type >= kSurprise && type <= kCoinDoubler);
}

// The type a surprise pick-up turns into, from the game's seeded random numbers.
inline int DrawSurprise() { return platform::Random::Range(kFirstSurprise, kLastSurprise + 1); }

}  // namespace game::pickup
