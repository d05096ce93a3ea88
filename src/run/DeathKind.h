#pragma once
// What started a death sequence, for how the death is shown. The sequence itself is the same for
// every kind: the character is moved back to its respawn point either way.

namespace game {

enum class DeathKind {
  // The rising water or a waterfall.
  Water,
  Spike,
  // Left the course: fallen far below it or wandered far off to the side.
  Fall,
  // No death: the revive after a time-out runs the sequence to bring the character back.
  Revive,
};

}  // namespace game
