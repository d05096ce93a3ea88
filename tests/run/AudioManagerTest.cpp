// Sound effects by slot on the level's effect source.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "run/AudioManager.h"
#include "run/LevelFixture.h"

namespace {

class AudioManagerTest : public gametest::LevelTest {};

TEST_F(AudioManagerTest, EffectsOverlapAndTakeTheirVolumeScale) {
  StartLevel();
  auto& effects = On<game::AudioManager>("AudioManager");
  effects.volume = 3.0f;
  audio().TakePlayed();
  effects.PlaySFX(0);
  effects.PlaySFX(2);
  effects.PlaySFX(8, 0.85f);
  const auto played = audio().TakePlayed();
  ASSERT_EQ(played.size(), 3u);
  const struct {
    const char* clip;
    float scale;
  } expected[] = {{"jump", 3.0f}, {"hit", 3.0f}, {"checkpoint", 0.85f}};
  for (std::size_t i = 0; i < played.size(); ++i) {
    EXPECT_TRUE(played[i].oneShot);
    EXPECT_EQ(played[i].source, "AudioManager");
    EXPECT_EQ(played[i].clip, expected[i].clip);
    EXPECT_FLOAT_EQ(played[i].volumeScale, expected[i].scale);
  }
  Step();
  EXPECT_EQ(audio().ActiveOneShots(*game::AudioManager::source), 3);
}

// Slot numbers come from scene data: one past either end of the list is a logged error naming
// the slot, nothing plays, and the caller goes on.
TEST_F(AudioManagerTest, ASlotOutsideTheListIsALoggedErrorAndPlaysNothing) {
  StartLevel();
  auto& effects = On<game::AudioManager>("AudioManager");
  ASSERT_EQ(effects.SFX.size(), 9u);
  audio().TakePlayed();
  platform::Log::TakeCaptured();
  for (int slot : {-1, 9, 1000}) {
    effects.PlaySFX(slot);
    const auto lines = platform::Log::TakeCaptured();
    ASSERT_EQ(lines.size(), 1u) << slot;
    EXPECT_EQ(lines[0].level, platform::LogLevel::Error);
    EXPECT_NE(lines[0].text.find("SFX has no entry " + std::to_string(slot)), std::string::npos) << lines[0].text;
  }
  EXPECT_TRUE(audio().TakePlayed().empty());
  effects.PlaySFX(8);
  EXPECT_EQ(audio().TakePlayed().size(), 1u);
  EXPECT_TRUE(platform::Log::TakeCaptured().empty());
}

}  // namespace
