// The level's music follows the zone of the level slot being played, and the run manager's
// timer warning raises the pitch of whichever theme plays.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "run/LevelFixture.h"
#include "run/ZoneMusic.h"

namespace {

class ZoneMusicTest : public gametest::LevelTest {
 protected:
  platform::AudioSource& music() { return On<platform::AudioSource>("Music"); }
};

TEST_F(ZoneMusicTest, EachZoneOfSlotsPlaysItsOwnTheme) {
  // The zones begin at slots 0, 7, 14 and 21: the rows are each zone's first and last slot.
  const struct {
    int slot;
    const char* theme;
  } cases[] = {{0, "level_zone1"},  {6, "level_zone1"},  {7, "level_zone2"},  {13, "level_zone2"},
               {14, "level_zone3"}, {20, "level_zone3"}, {21, "level_zone4"}, {24, "level_zone4"}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartLevel(gametest::kFlatCourse, c.slot);
    ASSERT_TRUE(music().clip) << "slot " << c.slot;
    EXPECT_EQ(music().clip->name(), c.theme) << "slot " << c.slot;
    EXPECT_TRUE(music().isPlaying()) << "slot " << c.slot;
  }
}

TEST_F(ZoneMusicTest, TheTimerWarningRaisesTheZoneThemesPitch) {
  StartLevel(gametest::kFlatCourse, 15);
  ASSERT_EQ(music().clip->name(), "level_zone3");
  EXPECT_FLOAT_EQ(music().pitch, 1.0f);
  manager().timer = 9.5f;
  Step();
  EXPECT_FLOAT_EQ(music().pitch, 1.075f);
  EXPECT_EQ(music().clip->name(), "level_zone3");
  EXPECT_TRUE(music().isPlaying());
}

TEST(ZoneMusicZones, ASlotBelongsToTheLastZoneThatStartsAtOrBeforeIt) {
  const std::vector<int> starts = {0, 7, 14, 21};
  EXPECT_EQ(game::ZoneMusic::ZoneOf(starts, 0), 0);
  EXPECT_EQ(game::ZoneMusic::ZoneOf(starts, 6), 0);
  EXPECT_EQ(game::ZoneMusic::ZoneOf(starts, 7), 1);
  EXPECT_EQ(game::ZoneMusic::ZoneOf(starts, 20), 2);
  EXPECT_EQ(game::ZoneMusic::ZoneOf(starts, 21), 3);
  EXPECT_EQ(game::ZoneMusic::ZoneOf(starts, 58), 3);
}

}  // namespace
