// Sound effects by slot on the level's effect source.
#include <gtest/gtest.h>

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

}  // namespace
