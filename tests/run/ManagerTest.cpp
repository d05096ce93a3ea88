// The run manager in the shipped level scene: timer display, time-out, finish and its record,
// the death sequence and the revive.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "player/PowerUpUI.h"
#include "run/EventManager.h"
#include "run/LevelFixture.h"
#include "run/TimeOut.h"
#include "support/FieldCheck.h"

namespace {

using game::Manager;

// Plays the level scene frame by frame and compares what the run manager does to the timer
// display, the save record, the death sequence and the revive. A typical test starts a level,
// writes fields on the manager or the player to bring a situation close, advances with Step or
// RunFor, then reads scene objects by their path. Order matters: a value written between two
// frames is first seen by the next one, while calls such as FinishRun and RevivePlayer show most
// of their effects at once. Tests that loop over cases restart the engine, so a record or captured
// log from one case does not decide the next.
constexpr double kDt = 1.0 / 60.0;

// A floor and the extra-time marker.
constexpr const char* kTwoMinuteCourse = R"({"name": "Long", "children": [
  {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
  {"name": "Marker", "components": [{"type": "AddToTime"}]}]})";

// The values 0.25, 0.75 and 9.25 are exact in binary, so they are true ties: 2.5 tenths goes to 2,
// 7.5 to 8 and 92.5 to 92. 59.96 rounds to 60.0 and is shown without the ".0".
TEST(TimerTextTest, TenthsRoundedHalfToEvenInShortestForm) {
  const struct {
    float timer;
    const char* shown;
  } cases[] = {{60.0f, "60"},   {59.94f, "59.9"}, {59.96f, "60"}, {0.0f, "0"},   {0.25f, "0.2"},
               {0.75f, "0.8"},  {9.25f, "9.2"},   {120.0f, "120"}, {0.04f, "0"},
               {std::numeric_limits<float>::infinity(), "\u221E"}};
  for (const auto& c : cases) EXPECT_EQ(Manager::TimerText(c.timer), c.shown) << c.timer;
}

// The two halves come from different clocks. The run timer is rounded to whole seconds with ties
// to even (10.5 gives 10, 11.5 gives 12). The fraction of the scene time is counted in sixtieths
// and cut: 30.155 gives 0.155 * 60 = 9.3, shown as 09, and 59.999 gives 59, never 60.
TEST(RunTimeTextTest, TimeOutUsesRunSecondsAndSceneTicks) {
  const struct {
    float runTimer, sceneTime;
    const char* text;
  } cases[] = {{45.6f, 45.55f, "46 : 33"}, {10.5f, 10.1f, "10 : 06"}, {11.5f, 0.0f, "12 : 00"},
               {0.0f, 0.0f, "0 : 00"},     {59.0f, 59.999f, "59 : 59"}, {30.2f, 30.155f, "30 : 09"},
               {30.2f, 30.17f, "30 : 10"}};
  for (const auto& c : cases) EXPECT_EQ(Manager::TimeOutText(c.runTimer, c.sceneTime), c.text);
  // A finish has whole seconds only, so the second half is a fixed "00", and 120 seconds are not
  // turned into minutes.
  EXPECT_EQ(Manager::FinishText(87), "87 : 00");
  EXPECT_EQ(Manager::FinishText(120), "120 : 00");
}

// The accessors look their component up on each call instead of keeping it, so a test that
// restarts the level in a loop reads from the current scene.
class ManagerTest : public gametest::LevelTest {
 protected:
  platform::Text& timerText() { return On<platform::Text>("Canvas/HUD/Timer"); }
  platform::Image& timerBar() { return On<platform::Image>("Canvas/HUD/TimerBar"); }
  platform::AudioSource& music() { return On<platform::AudioSource>("Music"); }
  platform::Animator& canvasAnim() { return On<platform::Animator>("Canvas"); }
  game::InGameMenu& menu() { return On<game::InGameMenu>("Canvas"); }
  platform::TrailRenderer& trail() { return On<platform::TrailRenderer>("PlayerPrefab/Trail"); }
  // Compares the whole message, not a part of it: a search for slot "0" must not be satisfied by a
  // message "20". Messages stay captured until cleared, so a test that needs a fresh answer clears
  // the log first.
  bool Logged(const std::string& text) {
    for (const auto& e : platform::Log::Captured()) {
      if (e.text == text) return true;
    }
    return false;
  }
};

TEST_F(ManagerTest, LevelStartBuildsTheCourseAndShowsTheTitleAfterOneSecond) {
  StartLevel();
  EXPECT_NE(engine().FindByPath("Flat"), nullptr);
  EXPECT_FLOAT_EQ(manager().maxTime, 60.0f);
  EXPECT_TRUE(manager().shouldCount);
  // The start has already run one counting frame, hence 60 minus 1/60 rather than a full 60.
  EXPECT_NEAR(manager().timer, 60.0f - kDt, 1e-4);
  EXPECT_EQ(manager().spawnpoint, glm::vec3(0.0f, 1.5f, 0.0f));
  EXPECT_EQ(manager().camFoll.get(), &follower());
  EXPECT_EQ(On<platform::Animator>("Transition").currentState(), "TransOpen");
  platform::Animator& banner = On<platform::Animator>("LevelCheck");
  // The two waits bracket the one-second delay: with the start frame, about 0.92 s have passed
  // here and about 1.07 s after the next wait.
  RunFor(0.9);
  EXPECT_NE(banner.currentState(), "LevelCheck");
  RunFor(0.15);
  EXPECT_EQ(banner.currentState(), "LevelCheck");
  EXPECT_EQ(On<platform::Text>("LevelCheck/Banner").text, "Test");
}

TEST_F(ManagerTest, TestLevelNeverEnds) {
  // The scenes are loaded by hand because levelTest has to be set after the manager exists but
  // before its first frame, when the course and the time limit are set up.
  engine().LoadSceneNow(0);
  record().titleName = {"Test"};
  engine().LoadSceneNow(3);
  manager().levelTest = true;
  Step();
  EXPECT_TRUE(std::isinf(manager().maxTime));
  EXPECT_TRUE(std::isinf(manager().timer));
  EXPECT_EQ(engine().FindByPath("FirstClimb"), nullptr);
  RunFor(2.0);
  // An infinite timer must still give a usable bar: the fill is limited to 1, and the text never
  // reaches the low-time red.
  EXPECT_FLOAT_EQ(timerBar().fillAmount, 1.0f);
  EXPECT_EQ(timerText().color, glm::vec4(1.0f));
  EXPECT_FALSE(manager().timeOut);
}

TEST_F(ManagerTest, WaterLookFollowsTheGraphicsLevelAndWaterColour) {
  const struct {
    int graphicLevel, waterColor;
  } cases[] = {{1, 0}, {0, 2}, {2, 4}};
  for (const auto& c : cases) {
    Restart(engine().config());
    // The water's look is chosen while the level starts, so the record has to hold these values
    // before that; setting them after StartLevel would be too late.
    StartLevel(gametest::kFlatCourse, 0, [&] {
      record().graphicLevel = c.graphicLevel;
      record().waterColor = c.waterColor;
    });
    auto& renderer = On<platform::MeshRenderer>("Water");
    // The water colour indexes one list and the graphics level another; the same colour must reach
    // both the water material and the camera background, so that the horizon matches.
    const glm::vec4 colour = manager().colors[static_cast<std::size_t>(c.waterColor)];
    EXPECT_EQ(renderer.sharedMaterialRef(), manager().waterMats[static_cast<std::size_t>(c.graphicLevel)]);
    EXPECT_EQ(renderer.currentMaterial().GetColor("WaterColor"), colour);
    EXPECT_EQ(On<platform::Camera>("Camera").backgroundColor, colour);
  }
  // The slider's value is cut to a whole level; the record is not stored.
  manager().EditGraphicSettings(0.9f);
  // The last case left the level at 2, so a 0 here shows that the slider's 0.9 was taken and cut,
  // not rounded to 1.
  EXPECT_EQ(record().graphicLevel, 0);
  EXPECT_EQ(On<platform::MeshRenderer>("Water").sharedMaterialRef(), manager().waterMats[0]);
  EXPECT_FALSE(engine().System<platform::KeyValueStore>().HasKey("GraphicLevel"));
}

// On a two-minute level the bar measures a fixed minute, so it stays full until 60 s are left.
TEST_F(ManagerTest, TimerBarColourAndPitchOnATwoMinuteLevel) {
  StartLevel(kTwoMinuteCourse);
  // After this extra frame the marker's additional minute is in the limit, and the timer is one
  // frame below the new 120, not two.
  Step();
  EXPECT_FLOAT_EQ(manager().maxTime, 120.0f);
  EXPECT_NEAR(manager().timer, 120.0f - kDt, 1e-4);
  const glm::vec4 white(1.0f), red(1.0f, 0.0f, 0.0f, 1.0f);
  // A counting frame takes its 1/60 s off before the bar is drawn, so 30 + kDt is drawn as 30 / 60
  // = 0.5 and 9 + kDt as 9 / 60 = 0.15. The same 9 s with counting off keeps the bar but goes back
  // to white and normal pitch, which shows that the warning depends on the count running.
  const struct {
    float timer;
    bool counting;
    float fill;
    glm::vec4 colour;
    float pitch;
  } cases[] = {
      {119.0f, true, 1.0f, white, 1.0f},  {61.0f, true, 1.0f, white, 1.0f},
      {30.0f + float(kDt), true, 0.5f, white, 1.0f},  {9.0f + float(kDt), true, 0.15f, red, 1.075f},
      {9.0f, false, 0.15f, white, 1.0f},  {200.0f, false, 1.0f, white, 1.0f},
  };
  for (const auto& c : cases) {
    manager().timer = c.timer;
    manager().shouldCount = c.counting;
    Step();
    EXPECT_NEAR(timerBar().fillAmount, c.fill, 1e-4) << c.timer;
    EXPECT_EQ(timerText().color, c.colour) << c.timer;
    EXPECT_FLOAT_EQ(music().pitch, c.pitch) << c.timer;
  }
  // Above the limit the timer is capped after the bar was drawn from it.
  EXPECT_FLOAT_EQ(manager().timer, 120.0f);
  EXPECT_EQ(timerText().text, "120");
}

TEST_F(ManagerTest, TwoMinuteLevelTimesOutAfterTwoMinutesOfCounting) {
  StartLevel(kTwoMinuteCourse);
  // Frames of 0.1 s keep this to about 1195 steps instead of 7170. The wide tolerance below allows
  // for the start frame and for the rounding of so many small steps.
  RunFor(119.5, 0.1);
  EXPECT_FALSE(manager().timeOut);
  EXPECT_NEAR(manager().timer, 0.5f, 0.15f);
  RunFor(0.6, 0.1);
  EXPECT_TRUE(manager().timeOut);
}

TEST_F(ManagerTest, TimeOutFreezesTheRunFillsTheResultsAndLowersTheMusic) {
  StartLevel();
  RunFor(1.0);
  // Less than one frame of 1/60 s is left, so the next step crosses zero. The timer must then read
  // exactly 0, not the -0.012 that plain subtraction would leave.
  manager().timer = 0.005f;
  Step();
  EXPECT_TRUE(manager().timeOut);
  EXPECT_FALSE(manager().shouldCount);
  EXPECT_FLOAT_EQ(manager().timer, 0.0f);
  EXPECT_EQ(timerText().text, "0");
  EXPECT_FLOAT_EQ(water().moveSpeed, 0.0f);
  EXPECT_TRUE(menu().menuOpened);
  EXPECT_FALSE(body().useGravity);
  EXPECT_EQ(body().velocity, glm::vec3(0.0f));
  EXPECT_EQ(canvasAnim().currentState(), "TimeOut");
  // Computed before another frame runs: the scene time goes on after the time-out, so a later call
  // could give a different text from the one on the panels.
  const std::string shown = Manager::TimeOutText(manager().runTimer, platform::Time::timeSinceLevelLoad());
  EXPECT_EQ(On<platform::Text>("Canvas/TimeOutPanel/Time").text, shown);
  EXPECT_EQ(On<platform::Text>("Canvas/CompletedPanel/Time").text, shown);
  EXPECT_EQ(On<platform::Text>("Canvas/TimeOutPanel/Deaths").text, "0");
  EXPECT_TRUE(On<platform::Button>("Canvas/TimeOutPanel/ReviveButton").interactable);
  // From 1.0 in steps of 0.07 every 0.1 s: 0.51 after seven steps, 0.44 after the eighth, then done.
  std::vector<float> pitches;
  int frames = 0;
  // Collects each new pitch until the fall reports its end. The limit of 120 frames, two seconds,
  // keeps a fall that never ends from hanging the test.
  while (!Logged("Finish") && frames++ < 120) {
    if (pitches.empty() || pitches.back() != music().pitch) pitches.push_back(music().pitch);
    Step();
  }
  // The first lowering happens in the time-out frame itself, so the list opens with 0.93, not 1.0.
  // That puts 0.51 at index 6 and 0.44 at index 7.
  ASSERT_EQ(pitches.size(), 8u);
  EXPECT_NEAR(pitches[6], 0.51f, 1e-4);
  EXPECT_NEAR(music().pitch, 0.44f, 1e-4);
  // Eight waits of 0.1 s give 0.8 s. A wait ends on a whole frame and may take seven of them, so
  // the upper bound leaves room for 56 frames, about 0.93 s.
  EXPECT_GE(frames * kDt, 0.79);
  EXPECT_LE(frames * kDt, 0.95);
}

TEST_F(ManagerTest, FinishWritesTheRecordInMemoryOnly) {
  const struct {
    int slot;
    // State of the following slot before the finish: 0 is closed, 1 open, 2 completed. -1 marks
    // the last slot, where no following entry may be read or written.
    int nextBefore;
    int deaths;
    bool star;
    int green;
    int bestBefore;
    bool skullBefore;
    // Slot 21 does not open its successor: 0 stays 0 and the Next button stays locked, while a
    // successor that was already open keeps the button usable. Slots 0 and 20 turn a 0 into a 1.
    int nextAfter;
    // The skull is won by a finish without deaths, or kept from before: two deaths give none in
    // slot 20, but slot 3 keeps the one it had.
    bool skull;
    bool next;
  } cases[] = {
      {0, 0, 0, true, 2, 999, false, 1, true, true},
      {20, 0, 2, false, 0, 1, false, 1, false, true},
      {21, 0, 0, false, 3, 999, false, 0, true, false},
      {21, 1, 1, true, 1, 999, false, 1, false, true},
      // A next level completed before stays completed, and Next leads there.
      {4, 2, 0, false, 0, 999, false, 2, true, true},
      // A medal once won stays, whatever a later finish brings.
      {3, 0, 2, false, 0, 999, true, 1, true, true},
      // The last slot has no next one to open.
      {59, -1, 0, false, 0, 999, false, -1, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " next " + std::to_string(c.nextBefore));
    Restart(engine().config());
    StartLevel(gametest::kFlatCourse, c.slot);
    game::SaveData& r = record();
    const auto s = static_cast<std::size_t>(c.slot);
    const bool hasNext = c.nextBefore >= 0;
    if (hasNext) r.levelsData[s + 1] = c.nextBefore;
    r.levelsTime[s] = c.bestBefore;
    r.levelsSkulls[s] = c.skullBefore;
    // Non-zero starting values tell adding from replacing: two deaths make 4 + 2 = 6, while the
    // green coins keep the better of the old 1 and the new count.
    r.levelsDeaths[s] = 4;
    r.levelsGreenCoins[s] = 1;
    player().numDeaths = c.deaths;
    player().starCoinPicked = c.star;
    player().greenCoins = c.green;
    // Gives a finish time of 2 whole seconds, which beats a best of 999 but not the best of 1 in
    // slot 20.
    RunFor(2.5);
    platform::Log::ClearCaptured();
    manager().FinishRun();
    // No frame runs between the finish and this line, so it reads the same scene time that
    // FinishRun used.
    const int seconds = static_cast<int>(platform::Time::timeSinceLevelLoad());
    EXPECT_TRUE(manager().runFinished);
    EXPECT_FALSE(manager().shouldCount);
    EXPECT_EQ(r.levelsData[s], 2);
    if (hasNext) {
      EXPECT_EQ(r.levelsData[s + 1], c.nextAfter);
    }
    // Finishing slot 59 must not lengthen the array to make room for a slot 60.
    EXPECT_EQ(r.levelsData.size(), 60u);
    EXPECT_EQ(r.levelsTime[s], std::min(seconds, c.bestBefore));
    EXPECT_EQ(r.levelsDeaths[s], 4 + c.deaths);
    EXPECT_EQ(r.levelsGreenCoins[s], std::max(1, c.green));
    EXPECT_EQ(r.levelsStars[s], c.star);
    EXPECT_EQ(r.levelsSkulls[s], c.skull);
    EXPECT_EQ(menu().nxtButton->interactable, c.next);
    EXPECT_TRUE(Logged(std::to_string(c.slot)));
    EXPECT_EQ(On<platform::Text>("Canvas/CompletedPanel/Time").text, Manager::FinishText(seconds));
    EXPECT_EQ(On<platform::Text>("Canvas/CompletedPanel/Star").text, c.star ? "Yes" : "No");
    EXPECT_EQ(On<platform::Image>("Canvas/CompletedPanel/StarShadow").enabled(), !c.star);
    EXPECT_EQ(canvasAnim().currentState(), "RunCompleted");
    EXPECT_TRUE(body().isKinematic);
    EXPECT_FLOAT_EQ(player().movSpeed, 0.0f);
    EXPECT_FALSE(player().joystickSelected->enabled());
    EXPECT_FALSE(On<platform::Image>("Canvas/HUD/JumpButton").enabled());
    EXPECT_FALSE(music().isPlaying());
    // Nothing reaches the store: only the in-game menu's save writes the record.
    EXPECT_FALSE(engine().System<platform::KeyValueStore>().HasKey("LevelsData"));
    // The finish adds deaths to the level's own count and leaves the overall total alone.
    EXPECT_EQ(r.totalDeaths, 0);
  }
}

// Only the character crossing the finish line ends the run, with the line's own jingle.
TEST_F(ManagerTest, FinishLineTakesOnlyTheCharacter) {
  const struct {
    const char* who;
    bool finished;
  } cases[] = {{"Course/Crate", false}, {"PlayerPrefab", true}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartLevel(R"({"name": "Course", "children": [
      {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
      {"prefab": "prefabs/FinishRun.json", "name": "FinishLine", "position": [30, 0, 0]},
      {"name": "Crate", "position": [-30, 1, 0],
       "components": [{"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.5}]}]})");
    // Drops the sounds of the level start, so the search below sees those of the crossing.
    audio().TakePlayed();
    // Both objects are put at the same point in the finish line, so the outcome depends on who
    // arrives, not on where. The three frames after it give the physics time to report the
    // contact.
    Object(c.who).transform().SetPosition({30.0f, 2.0f, 0.0f});
    Step(3);
    EXPECT_EQ(manager().runFinished, c.finished) << c.who;
    bool jingle = false;
    for (const auto& r : audio().TakePlayed()) jingle |= r.source == "Course/FinishLine" && r.clip == "finish";
    EXPECT_EQ(jingle, c.finished) << c.who;
  }
}

// Whole seconds since the scene loaded, the fraction cut off.
TEST_F(ManagerTest, FinishTimeIsCutToWholeSeconds) {
  StartLevel();
  // A long level, so the run is still going at two minutes.
  manager().maxTime = manager().timer = 300.0f;
  // Stops between 120.9 and 121 s, where cutting gives 120 and rounding would give 121. The frame
  // limit allows 130 s, so a clock that stands still ends in the assertion below instead of an
  // endless loop.
  for (int frame = 0; frame < 1300 && platform::Time::timeSinceLevelLoad() < 120.9f; ++frame) Step(1, 0.1);
  ASSERT_GE(platform::Time::timeSinceLevelLoad(), 120.9f);
  ASSERT_LT(platform::Time::timeSinceLevelLoad(), 121.0f);
  manager().FinishRun();
  EXPECT_EQ(record().levelsTime[0], 120);
  EXPECT_EQ(On<platform::Text>("Canvas/CompletedPanel/Time").text, "120 : 00");
}

// Records what the run looks like at the moment the death is broadcast.
struct DeathProbe {
  gametest::LevelTest* test;
  game::PlayerMov* player;
  game::Water* water;
  int calls = 0;
  // The -1 here and in waterSpeedSeen cannot be a real reading, so it shows that no broadcast
  // arrived.
  int deathsSeen = -1;
  float waterSpeedSeen = -1.0f;
  // Copies the values during the call, because the death sequence changes both right after the
  // broadcast.
  void OnDeath() {
    ++calls;
    deathsSeen = player->numDeaths;
    waterSpeedSeen = water->moveSpeed;
  }
};

TEST_F(ManagerTest, DeathBroadcastsFirstThenRespawnsAndRestoresOnTime) {
  StartLevel();
  DeathProbe probe{this, &player(), &water()};
  // The probe is a local object, so the same handler has to be unsubscribed before the test
  // returns; otherwise a later death would call into a dead stack frame.
  const game::PlayerDeath handler = game::PlayerDeath::Of(&probe, &DeathProbe::OnDeath);
  game::EventManager::Subscribe(handler);
  manager().spawnpoint = {6.0f, 3.0f, 0.0f};
  // Depth of the water's target below the respawn point: with the spawnpoint at y = 3 this gives 3
  // - 20 = -17, as checked after the respawn.
  manager().waterRepInt = 20.0f;
  const glm::vec3 savedOffset = manager().camOffset;
  // Moves the camera away from its saved offset, so that the restore at the end of the sequence
  // has something to undo.
  follower().target_Offset.z += 30.0f;
  water().moveSpeed = 12.0f;
  player().numberOfJumps = 0;
  Place({-10.0f, 1.0f, 0.0f});
  const glm::vec4 trailColour = trail().material().GetColor();

  // The sequence runs up to its first wait inside this call, so the next checks need no frame. The
  // listener still sees 0 deaths and the speed of 12; the count and the slower water of 5 come
  // after it.
  water().StartRoutine(manager().PlayerDeath());
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.deathsSeen, 0);
  EXPECT_FLOAT_EQ(probe.waterSpeedSeen, 12.0f);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_FLOAT_EQ(water().moveSpeed, 5.0f);
  EXPECT_FALSE(body().useGravity);
  EXPECT_FLOAT_EQ(trail().material().GetColor().a, 0.0f);
  Step();
  EXPECT_EQ(On<platform::Animator>("PlayerPrefab").currentState(), "PlayerHit");

  // 0.125 s: seven frames of 1/60 are not enough, the eighth is.
  Step(6);
  EXPECT_NE(playerObject().transform().position(), manager().spawnpoint);
  Step();
  EXPECT_EQ(playerObject().transform().position(), manager().spawnpoint);
  EXPECT_TRUE(body().useGravity);
  EXPECT_EQ(player().numberOfJumps, player().maxJumps);
  EXPECT_EQ(water().targetPos, glm::vec3(6.0f, -17.0f, 0.0f));
  EXPECT_FALSE(water().shouldMove);
  EXPECT_FLOAT_EQ(trail().material().GetColor().a, 0.0f);

  // A second wait of one second follows the respawn: 58 frames are 0.97 s, and four more make 1.03
  // s. Until then the camera offset stays changed and the trail invisible.
  Step(58);
  EXPECT_NE(follower().target_Offset, savedOffset);
  Step(4);
  EXPECT_EQ(follower().target_Offset, savedOffset);
  // Just the alpha was taken away, so the trail returns in its own colour, fully opaque.
  EXPECT_EQ(trail().material().GetColor(), glm::vec4(glm::vec3(trailColour), 1.0f));
  game::EventManager::Unsubscribe(handler);
}

TEST_F(ManagerTest, TwoDeathSequencesAtOnceBothCount) {
  StartLevel();
  DeathProbe probe{this, &player(), &water()};
  const game::PlayerDeath handler = game::PlayerDeath::Of(&probe, &DeathProbe::OnDeath);
  game::EventManager::Subscribe(handler);
  // One sequence runs on the water and one on the manager, so neither object's routines can hide
  // the other. There is no guard against overlap: each sequence broadcasts and counts for itself.
  water().StartRoutine(manager().PlayerDeath());
  manager().StartRoutine(manager().PlayerDeath());
  RunFor(1.5);
  EXPECT_EQ(probe.calls, 2);
  EXPECT_EQ(player().numDeaths, 2);
  EXPECT_EQ(playerObject().transform().position().x, manager().spawnpoint.x);
  game::EventManager::Unsubscribe(handler);
}

// The sequence outlives frames; a partner removed meanwhile ends it rather than being touched.
TEST_F(ManagerTest, DeathSequenceEndsQuietlyWhenTheWaterIsRemoved) {
  StartLevel();
  manager().spawnpoint = {6.0f, 3.0f, 0.0f};
  Place({-10.0f, 1.0f, 0.0f});
  manager().StartRoutine(manager().PlayerDeath());
  // The water goes during the 0.125 s wait. The death was counted before that wait and stays; the
  // respawn after it does not take place.
  engine().Destroy(&Object("Water"));
  RunFor(1.5);
  EXPECT_EQ(engine().FindByPath("Water"), nullptr);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_NE(playerObject().transform().position(), manager().spawnpoint);
}

TEST_F(ManagerTest, StarCoinNotSecuredIsLostOnDeath) {
  StartLevel();
  platform::Image& star = *menu().starCoinImg;
  for (const bool secured : {false, true}) {
    // The pass without a secured coin leaves the image dark, so it is reset before the secured
    // one.
    star.color = glm::vec4(1.0f);
    player().starCoinPicked = true;
    player().starCoinSecured = secured;
    water().StartRoutine(manager().PlayerDeath());
    EXPECT_EQ(player().starCoinPicked, secured);
    EXPECT_EQ(star.color, secured ? glm::vec4(1.0f) : glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
    // Longer than the whole sequence of 0.125 s plus one second, so the next pass does not start
    // inside this one.
    RunFor(1.2);
  }
}

// The time-out comes once, not on every frame after it; a frozen timer at 0 never times out,
// and once the freeze ends it does on the next frame.
TEST_F(ManagerTest, TimeOutHappensOnceAndNeverWhileTheTimerIsFrozen) {
  StartLevel();
  manager().shouldCount = false;
  manager().timer = 0.0f;
  RunFor(2.0);
  EXPECT_FALSE(manager().timeOut);
  manager().shouldCount = true;
  Step();
  EXPECT_TRUE(manager().timeOut);
  RunFor(3.0);
  int pitchFalls = 0;
  // A second time-out would start another fall of the pitch, giving a second "Finish" message and
  // a pitch below 0.44.
  for (const auto& e : platform::Log::Captured()) pitchFalls += e.text == "Finish";
  EXPECT_EQ(pitchFalls, 1);
  EXPECT_NEAR(music().pitch, 0.44f, 1e-4);
}

// A death in mid-air with no jumps left: the respawn gives them all back.
TEST_F(ManagerTest, RespawnAfterADeathInMidAirRefillsTheJumps) {
  StartLevel();
  RunFor(0.5);
  // High enough that the character cannot land within the 0.2 s, so the jumps can only come from
  // the respawn.
  Place({0.0f, 30.0f, 0.0f});
  player().numberOfJumps = 0;
  water().StartRoutine(manager().PlayerDeath());
  RunFor(0.2);
  EXPECT_EQ(player().numberOfJumps, 2);
}

TEST_F(ManagerTest, ReviveRestartsTheRunOnce) {
  StartLevel();
  player().totalCoins = 7;
  player().greenCoins = 2;
  player().starCoinPicked = true;
  player().starCoinSecured = true;
  auto& slots = On<game::PowerUpUI>("MessagesCanvas");
  slots.GreenCoinActivation(1);
  manager().timer = 0.005f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  // The revives are compared with this starting count, so the test does not depend on what the
  // record held before.
  const int revives = record().totalRevives;
  // The water was gliding back under a respawn point when the time ran out.
  water().shouldMove = false;

  manager().RevivePlayer();
  EXPECT_TRUE(manager().playerRevived);
  EXPECT_FALSE(manager().timeOut);
  EXPECT_TRUE(manager().shouldCount);
  EXPECT_FLOAT_EQ(manager().timer, manager().maxTime);
  // The revive brings the character back through a death, so it counts as one.
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_EQ(player().totalCoins, 0);
  EXPECT_EQ(player().greenCoins, 0);
  EXPECT_FALSE(player().starCoinPicked);
  // A secured star coin survives an ordinary death but not a revive, which starts the run's
  // collection again from nothing.
  EXPECT_FALSE(player().starCoinSecured);
  EXPECT_EQ(record().totalRevives, revives + 1);
  EXPECT_TRUE(water().shouldMove);
  EXPECT_TRUE(body().useGravity);
  EXPECT_EQ(slots.greenCoinSprs[0]->color, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
  Step();
  EXPECT_EQ(canvasAnim().currentState(), "CloseTimeOut");
  RunFor(1.5);

  // A second time-out: the revive button is locked, and a second revive does nothing.
  manager().timer = 0.005f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  EXPECT_FALSE(On<platform::Button>("Canvas/TimeOutPanel/ReviveButton").interactable);
  manager().RevivePlayer();
  // The refused revive must leave the run timed out and both counters unchanged.
  EXPECT_TRUE(manager().timeOut);
  EXPECT_EQ(player().numDeaths, 1);
  EXPECT_EQ(record().totalRevives, revives + 1);
}

// A timed-out character is out of the player's hands until a revive: the stick, the space key and
// the jump button do nothing, and reaching the finish line (a platform could carry it there)
// does not complete the level.
TEST_F(ManagerTest, TimeOutTakesAwayControlUntilARevive) {
  StartLevel(R"({"name": "Course", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200], "components": [{"type": "BoxCollider"}]},
    {"name": "Line", "prefab": "prefabs/FinishRun.json", "position": [30, 0, 0]}]})");
  RunFor(1.0);
  manager().timer = 0.005f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  const glm::vec3 at = playerObject().transform().position();
  // The stick stays pushed for the rest of the test: it must do nothing now, and the same input
  // moves the character once the revive has given control back.
  player().joystickSelected->SetScriptedInput({1.0f, 0.0f});
  input().SimulateKeyPress("space");
  RunFor(1.0);
  player().Jump();
  EXPECT_LT(glm::distance(playerObject().transform().position(), at), 0.01f);
  EXPECT_EQ(player().numJumps, 0);

  Place(Object("Course/Line").transform().position() + glm::vec3(0.0f, 1.5f, 0.0f));
  RunFor(0.5);
  EXPECT_FALSE(manager().runFinished);
  EXPECT_EQ(record().levelsData[0], 1) << "the level was not completed";
  EXPECT_NE(canvasAnim().currentState(), "RunCompleted");

  // Revived, the character runs and jumps again.
  manager().RevivePlayer();
  // Waits out the death sequence that the revive starts, so the distance measured next comes from
  // running and not from the jump to the respawn point.
  RunFor(1.5);
  const glm::vec3 back = playerObject().transform().position();
  RunFor(0.5);
  EXPECT_GT(glm::distance(playerObject().transform().position(), back), 10.0f);
  player().Jump();
  EXPECT_EQ(player().numJumps, 1);
}

// The star hidden by a time-out with the star coin shows again on the completed panel of a
// finish without it (the revive took the coin away).
TEST_F(ManagerTest, StarImageShowsAgainWhenTheFinishHasNoStar) {
  StartLevel();
  auto& shadow = On<platform::Image>("Canvas/CompletedPanel/StarShadow");
  // With the coin picked, the time-out fills the results with a star and hides the shadow; that
  // hidden state is what the later finish has to undo.
  player().starCoinPicked = true;
  manager().timer = 0.005f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  EXPECT_FALSE(shadow.enabled());
  manager().RevivePlayer();
  RunFor(1.5);
  manager().FinishRun();
  EXPECT_TRUE(shadow.enabled());
  EXPECT_EQ(On<platform::Text>("Canvas/CompletedPanel/Star").text, "No");
}

// A level slot past the record's arrays (set by a script or by hand) records nothing, where it
// used to write past the end of every per-level array.
TEST_F(ManagerTest, AFinishInASlotTheRecordDoesNotHoldRecordsNothing) {
  StartLevel();
  game::SaveData& r = record();
  const auto before = r.levelsData;
  // The arrays hold 60 entries, so 60 is the first index past the end and -1 the first before the
  // start.
  for (const int slot : {60, -1}) {
    r.currentLevel = slot;
    platform::Log::ClearCaptured();
    manager().FinishRun();
    EXPECT_TRUE(manager().runFinished);
    EXPECT_FALSE(menu().nxtButton->interactable);
    EXPECT_TRUE(Logged("Level slot " + std::to_string(slot) + " is not in the save record; the run is not recorded"));
  }
  EXPECT_EQ(r.levelsData, before);
  EXPECT_EQ(r.levelsData.size(), 60u);
  // An array cut short by a live edit counts as well.
  r.currentLevel = 0;
  // Slot 0 still exists in levelsData, but one missing entry in another per-level array is enough
  // to refuse the whole record. The level stays at 1, so nothing is written halfway.
  r.levelsSkulls.clear();
  platform::Log::ClearCaptured();
  manager().FinishRun();
  EXPECT_TRUE(Logged("Level slot 0 is not in the save record; the run is not recorded"));
  EXPECT_EQ(r.levelsData[0], 1);
}

// The results screen locks the revive button at any ending once the run has been revived.
TEST_F(ManagerTest, FinishAfterAReviveLocksTheReviveButton) {
  for (const bool revived : {false, true}) {
    Restart(engine().config());
    StartLevel();
    if (revived) {
      manager().timer = 0.005f;
      Step();
      manager().RevivePlayer();
      // Lets the revive's death sequence end before the finish, which would otherwise fall in the
      // middle of it.
      RunFor(1.2);
    }
    manager().FinishRun();
    EXPECT_EQ(On<platform::Button>("Canvas/TimeOutPanel/ReviveButton").interactable, !revived);
  }
}

TEST_F(ManagerTest, CameraEasesTowardTheCharacter) {
  // The fraction is speed times frame time, at most 1: 6 / 60 covers a tenth of the way, 60 / 60
  // arrives, and 600 / 60 = 10 is limited so that the camera does not shoot past its target.
  const struct {
    float movSpeed;
    float fraction;
  } cases[] = {{60.0f, 1.0f}, {600.0f, 1.0f}, {0.0f, 0.0f}, {6.0f, 0.1f}};
  for (const auto& c : cases) {
    Restart(engine().config());
    StartLevel();
    follower().movSpeed = c.movSpeed;
    const glm::vec3 before = follower().transform().position();
    const glm::vec3 offset = follower().target_Offset;
    EXPECT_EQ(manager().camOffset, offset);
    Place({20.0f, 1.0f, 0.0f});
    const glm::vec3 desired = glm::vec3(20.0f, 1.0f, 0.0f) + offset;
    // The camera's update is called directly, so the character has no physics step in which to
    // move away from the point the expected value is based on.
    follower().OnFrame();
    const glm::vec3 expected = before + (desired - before) * c.fraction;
    const glm::vec3 now = follower().transform().position();
    EXPECT_NEAR(now.x, expected.x, 1e-3) << c.movSpeed;
    EXPECT_NEAR(now.y, expected.y, 1e-3) << c.movSpeed;
  }
}

}  // namespace

namespace gametest {

// A level without the power-up display plays normally; the revive, which needs it, fails at that
// point with a clear error, and the game keeps running.
TEST_F(LevelTest, WithoutMessagesCanvasTheRunWorksUntilARevive) {
  StartLevel();
  // Removed after the start, so the level begins normally and the missing display is first needed
  // by the revive.
  engine().Destroy(&Object("MessagesCanvas"));
  RunFor(1.0);
  EXPECT_TRUE(manager().shouldCount);
  EXPECT_LT(manager().timer, manager().maxTime);
  manager().timer = 0.005f;
  Step();
  ASSERT_TRUE(manager().timeOut);
  try {
    manager().RevivePlayer();
    FAIL() << "the revive needs the power-up display";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("MessagesCanvas"), std::string::npos);
  }
  // The failed revive must not stop later frames: the engine goes on and the manager is still in
  // the scene.
  RunFor(0.5);
  EXPECT_NE(engine().Find("Manager"), nullptr);
}

}  // namespace gametest

namespace gametest {

TEST(RunValues, NegativeSpeedsVolumesAndDistancesAreRefused) {
  // Each row names a type and a field, the lowest value it accepts, a value below it and the
  // message expected for that one. Zero is allowed throughout; it is the sign that is refused.
  const testsupport::FieldBound rows[] = {
      {"Manager", "waterRepInt", "0", "-20", "must be 0 or more, got -20"},
      {"CameraFollower", "movSpeed", "0", "-6", "must be 0 or more, got -6"},
      {"AudioManager", "volume", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"OutOfBounds", "fallDepth", "0", "-1", "must be 0 or more, got -1"},
      {"OutOfBounds", "sideMargin", "0", "-1", "must be 0 or more, got -1"},
  };
  testsupport::ExpectBounds(rows);
}

}  // namespace gametest
