// Speeds, waits, lifetimes and strengths a mechanism cannot use are refused by the data check,
// at the bound itself taken: a platform with a negative speed would run away from its way point
// for good, a spawner with a negative wait would fire every frame.
#include <gtest/gtest.h>

#include "support/FieldCheck.h"

namespace {

TEST(MechanismValues, NegativeSpeedsWaitsAndStrengthsAreRefused) {
  const testsupport::FieldBound rows[] = {
      {"ePlatform", "movementSpeed", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"ePlatform", "waitTime", "0", "-1", "must be 0 or more, got -1"},
      {"ePlatform", "startWaitTime", "0", "-0.01", "must be 0 or more, got -0.01"},
      {"eePlatform", "movSpeed", "0", "-4", "must be 0 or more, got -4"},
      {"Transport", "movSpeed", "0", "-4", "must be 0 or more, got -4"},
      {"Transport", "waitTime", "0", "-2", "must be 0 or more, got -2"},
      {"Rotator", "waitTime", "0", "-1.3", "must be 0 or more, got -1.3"},
      {"RotatorRb", "waitTime", "0", "-1", "must be 0 or more, got -1"},
      {"RotStop", "speed", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"RotStop", "waitTime", "0", "-1", "must be 0 or more, got -1"},
      {"BackForth", "speed", "0", "-0.25", "must be 0 or more, got -0.25"},
      {"BackForth", "waitTime", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"Swing", "waitTime", "0", "-1", "must be 0 or more, got -1"},
      {"Swing", "animSpeed", "0", "-0.7", "must be 0 or more, got -0.7"},
      {"Spring", "thrust", "0", "-2", "must be 0 or more, got -2"},
      {"Push", "thrust", "0", "-60", "must be 0 or more, got -60"},
      {"Push", "audioToPlay", "0", "-1", "must be 0 or more, got -1"},
      {"Fann", "thrust", "0", "-0.45", "must be 0 or more, got -0.45"},
      {"FallingBlock", "waitTime", "0", "-0.6", "must be 0 or more, got -0.6"},
      {"CannonShoot", "bulletSpeed", "0", "-20", "must be 0 or more, got -20"},
      {"CannonShoot", "destroyTime", "0", "-3", "must be 0 or more, got -3"},
      {"CannonShoot", "waitTime", "0", "-2", "must be 0 or more, got -2"},
      {"CannonShoot", "startWaitTime", "0", "-1", "must be 0 or more, got -1"},
      {"ChurroSpawner", "waitTime", "0", "-10", "must be 0 or more, got -10"},
      {"ChurroSpawner", "turboWaitTime", "0", "-1", "must be 0 or more, got -1"},
      {"ChurroSpawner", "movSpeed", "0", "-4", "must be 0 or more, got -4"},
      {"ChurroSpawner", "thrust", "0", "-100", "must be 0 or more, got -100"},
      {"ChurroSpawner", "deathTime", "0", "-15", "must be 0 or more, got -15"},
      {"LookAtPly", "damping", "0", "-2", "must be 0 or more, got -2"},
  };
  testsupport::ExpectBounds(rows);
}

// Signed by their nature: a turn the other way round, a push back, a drop, an offset.
TEST(MechanismValues, SignedTunablesTakeNegativeValues) {
  const char* const fields[][3] = {
      {"Rotator", "direction", "[0, -8, 0]"}, {"RotatorRb", "direction", "[0, -40, 0]"},
      {"ConstantForce", "direction", "[-0.5, 0, 0]"}, {"ChurroSpawner", "downForce", "-20"},
      {"Swing", "forceDir", "-1"}, {"Swing", "forceToApply", "[-130, 0, 0]"},
      {"BackForth", "m_to", "[-28, 0, 0]"}, {"RotStop", "m_to", "[0, -160, 0]"}, {"Testing", "force", "-1"},
  };
  for (const auto& f : fields) EXPECT_EQ(testsupport::FieldProblem(f[0], f[1], f[2]), "") << f[0] << "." << f[1];
}

}  // namespace
