// Pick-ups in the shipped level scene: coins, candies, green coins and the star coin taken by
// the character, the timed power-ups and their countdowns, the message slots and spawn points.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "player/Collectable.h"
#include "player/PickUpType.h"
#include "player/PowerUpUI.h"
#include "run/LevelFixture.h"

namespace {

using namespace game::pickup;

constexpr double kStep = 0.02;  // one frame of exactly one physics step
const glm::vec4 kLit{1.0f};
const glm::vec4 kDimmed{0.0f, 0.0f, 0.0f, 0.5f};

// The flat floor with pick-ups (JSON objects) on it.
std::string Course(const std::string& pickUps) {
  // The comma goes in only when there is a pick-up, since a trailing one would break the JSON. The
  // floor is two units high and centred at y = -1, so its top lies at y = 0. The root's name gives
  // the paths the tests look up, such as "PickUps/Coin".
  return R"({"name": "PickUps", "children": [
    {"name": "Ground", "position": [0, -1, 0], "scale": [400, 2, 400], "components": [{"type": "BoxCollider"}]})" +
         (pickUps.empty() ? "" : ", " + pickUps) + "]}";
}

// Returns one JSON object with no comma after it, so callers that want several join them with ", "
// themselves.
std::string PickUp(const std::string& prefab, const std::string& name, float x, float y = 1.0f) {
  return R"({"prefab": "prefabs/)" + prefab + R"(.json", "name": ")" + name + R"(", "position": [)" +
         std::to_string(x) + ", " + std::to_string(y) + ", 0]}";
}

class PowerUpTest : public gametest::LevelTest {
 protected:
  game::PowerUpUI& ui() { return On<game::PowerUpUI>("MessagesCanvas"); }
  // Slot order is kept: element 0 is message 1. The result is a copy, so it must be asked for
  // again after each step.
  std::vector<bool> Busy() { return {ui().active01, ui().active02, ui().active03}; }
  platform::GameObject& Message(int slot) { return Object("MessagesCanvas/Message" + std::to_string(slot)); }
  std::string Counter(int slot) { return On<platform::Text>("MessagesCanvas/Message" + std::to_string(slot) + "/Counter").text; }
  platform::Joystick& stick() { return *player().joystickSelected; }
  // The stick pushed right: the character runs along world -X under the scene's camera.
  void RunRight(float amount = 1.0f) { stick().SetScriptedInput({amount, 0.0f}); }
  // Scripted input stays in force until it is replaced, so a test that called RunRight has to call
  // this before it measures anything at rest.
  void StopRunning() { stick().SetScriptedInput({0.0f, 0.0f}); }
  // Leaves out y, so falling or jumping does not count towards the running speed.
  float HorizontalSpeed() { return glm::length(glm::vec2(body().velocity.x, body().velocity.z)); }
  // Clips started since the last call, one-shots or not.
  std::vector<std::string> TakeSounds() {
    // Reading empties the player's list. Tests therefore also call this with the result ignored,
    // to discard earlier sounds before the one they check.
    std::vector<std::string> out;
    for (const auto& r : audio().TakePlayed()) out.push_back(r.clip);
    return out;
  }

  // A copy of a pick-up prefab, built where the character stands so that it is taken on the
  // next physics step.
  platform::GameObject& DropOnPlayer(const std::string& prefab) {
    auto p = platform::Prefab::Load("prefabs/" + prefab + ".json", engine().config().assetsDir);
    // The identity rotation, as glm's constructor takes w first. The returned reference is for use
    // soon after the next step, because a taken pick-up vanishes from the scene.
    return *engine().Instantiate(*p, playerObject().transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  // Runs frames until `done` holds, at most `seconds` long.
  bool RunUntil(const std::function<bool()>& done, double seconds, double dt = kStep) {
    // The condition is tested before each frame, so nothing runs if it already holds. The extra
    // test after the loop lets the very last frame count too.
    for (double t = 0.0; t < seconds; t += dt) {
      if (done()) return true;
      Step(1, dt);
    }
    return done();
  }
  // Drops the character into the rising water, which kills it, and waits for the respawn.
  void DieInTheWater() {
    // Compares with the count at the start rather than with zero, so the helper also works for a
    // second death in the same test.
    const int deaths = player().numDeaths;
    Place(Object("Water").transform().position());
    // A failed ASSERT leaves only this helper, not the calling test, which carries on with its own
    // checks.
    ASSERT_TRUE(RunUntil([&] { return player().numDeaths > deaths; }, 1.0));
    RunFor(1.3);
  }
  // The run timer and the water held back, for tests that outlast a run.
  void HoldTheRun() {
    // Sets the state once and does not freeze it. The timer counts on from its maximum, so long
    // loops call this again on every pass.
    manager().timer = manager().maxTime;
    Object("Water").transform().SetPosition({0.0f, -60.0f, 0.0f});
  }
};

TEST_F(PowerUpTest, CoinSpinsIsTakenOnceAndVanishes) {
  StartLevel(Course(PickUp("Collectable", "Coin", -8.0f)));
  platform::GameObject& coin = Object("PickUps/Coin");
  platform::Transform& model = coin.transform().RequireChild(0);
  const glm::vec3 spinBefore = model.localEulerAngles();
  // One second at 45 degrees per second. The turn is read from the model, the pick-up's first
  // child, and not from the pick-up itself.
  RunFor(1.0, kStep);
  EXPECT_NEAR(model.localEulerAngles().y - spinBefore.y, 45.0f, 1.0f);
  TakeSounds();

  RunRight();
  ASSERT_TRUE(RunUntil([&] { return player().totalCoins > 0; }, 1.0));
  EXPECT_EQ(player().totalCoins, 1);
  EXPECT_EQ(player().numPowerUps, 0);
  // Comparing the whole list also proves that the sound was started just once.
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"coin"});
  EXPECT_TRUE(coin.RequireComponent<platform::Animation>().IsPlaying("PickUpVanish"));
  // Running back and forth through the spot while it vanishes takes nothing more.
  for (int pass = 0; pass < 3; ++pass) {
    // Goes left, right, left for 0.2 seconds each, so the passes take 0.6 seconds. With the 0.6
    // seconds run afterwards, the coin has 1.2 seconds to disappear.
    stick().SetScriptedInput({pass % 2 == 0 ? -1.0f : 1.0f, 0.0f});
    RunFor(0.2, kStep);
  }
  StopRunning();
  EXPECT_EQ(player().totalCoins, 1);
  RunFor(0.6, kStep);
  EXPECT_EQ(engine().FindByPath("PickUps/Coin"), nullptr);
  EXPECT_EQ(On<platform::Text>("Canvas/HUD/CoinCounter").text, "1");
}

// Each row: the value a type changes, before, while it lasts and after it ends.
TEST_F(PowerUpTest, EveryTypeChangesItsFieldAndTimedOnesUndoThemselves) {
  StartLevel();
  auto& mov = player();
  // The readers are lambdas so that one loop can fetch the live value of a different field before,
  // during and after each type's effect. All are read as float, flags included: 1 for true, 0 for
  // false.
  const struct {
    int type;
    const char* what;
    std::function<float()> read;
    float before, during, after;
    float seconds;  // 0: lasts
    int counted;
  } rows[] = {
      {kCoin, "coins", [&] { return float(mov.totalCoins); }, 7, 8, 8, 0, 0},
      {kStarCoin, "coins", [&] { return float(mov.totalCoins); }, 7, 12, 12, 0, 0},
      {kGreenCoin, "green coins", [&] { return float(mov.greenCoins); }, 0, 1, 1, 0, 0},
      {kFeatherFall, "feather fall", [&] { return mov.featherfall; }, 1, 0.2f, 1, 15, 1},
      {kExtraJump, "jump capacity", [&] { return float(mov.maxJumps); }, 2, 3, 2, 10, 1},
      {kSpeedBoost, "speed bonus", [&] { return mov.extraSpeed(); }, 0, 15, 0, 10, 1},
      {kSpringJump, "spring jump", [&] { return mov.springJump; }, 1, 1.4f, 1, 10, 1},
      {kTimerFreeze, "timer counting", [&] { return float(manager().shouldCount); }, 1, 0, 1, 10, 1},
      {kWaterSlowDown, "water speed", [&] { return water().moveSpeed; }, 5, 0, 5, 10, 1},
      {kExtraTime, "timer", [&] { return manager().timer; }, 30, 50, 50, 0, 1},
      {kEmpty, "coins", [&] { return float(mov.totalCoins); }, 7, 7, 7, 0, 1},
      {kEmptyToo, "coins", [&] { return float(mov.totalCoins); }, 7, 7, 7, 0, 1},
      {kSuperSpeed, "speed bonus", [&] { return mov.extraSpeed(); }, 0, 30, 0, 9, 1},
      {kCoinDoubler, "coins", [&] { return float(mov.totalCoins); }, 7, 14, 14, 0, 1},
      {kCoinDoubler, "coins", [&] { return float(mov.totalCoins); }, 0, 0, 0, 0, 1},
  };
  for (const auto& r : rows) {
    HoldTheRun();
    // Coins start at 7 in every row except the doubler's, which use their own start value: 7
    // becomes 14, and 0 stays 0.
    mov.totalCoins = static_cast<int>(r.type == kCoinDoubler ? r.before : 7);
    // Has to come after HoldTheRun, which has just set the timer to its maximum. From 30 the
    // pick-up makes it 50.
    if (r.type == kExtraTime) manager().timer = r.before;
    const int counted = mov.numPowerUps;
    ASSERT_FLOAT_EQ(r.read(), r.before) << r.type;
    mov.PowerUp(r.type);
    EXPECT_FLOAT_EQ(r.read(), r.during) << "type " << r.type << ": " << r.what;
    EXPECT_EQ(mov.numPowerUps - counted, r.counted) << r.type;
    if (r.seconds > 0) {
      // Brackets the end from both sides. A ten-second type must still hold after 9.9 seconds and
      // be undone after 10.1.
      RunFor(r.seconds - 0.1, 1.0 / 30.0);
      EXPECT_FLOAT_EQ(r.read(), r.during) << "type " << r.type << " ended early";
      RunFor(0.2, 1.0 / 30.0);
    }
    EXPECT_FLOAT_EQ(r.read(), r.after) << "type " << r.type << ": " << r.what;
    // PowerUp leaves these two set, so they are cleared here for the rows that follow; the green
    // coin row expects to start from 0.
    mov.greenCoins = 0;
    mov.starCoinPicked = false;
  }
  // A surprise counts once, as what it turns into; an unknown type does nothing and says so.
  const int counted = mov.numPowerUps;
  mov.PowerUp(kSurprise);
  EXPECT_EQ(mov.numPowerUps, counted + 1);
  // Empties the log so that the last captured entry can only come from the call below.
  platform::Log::ClearCaptured();
  mov.PowerUp(12);
  EXPECT_EQ(mov.numPowerUps, counted + 1);
  ASSERT_FALSE(platform::Log::Captured().empty());
  EXPECT_EQ(platform::Log::Captured().back().text, "Unknown pick-up type 12 taken by 'PlayerPrefab'");
}

TEST_F(PowerUpTest, FourTimedPowerUpsShowThreeMessagesAndAllFourWork) {
  // The pick-ups stand in the order they should be taken, nearest first, because the slots are
  // expected to fill in that order. At the normal 50 units per second the 24 units between first
  // and last take about half a second, so all four effects overlap.
  StartLevel(Course(PickUp("Collectable_FeatherFall", "Feather", -6.0f) + ", " +
                    PickUp("Collectable_SpringJump", "Spring", -14.0f) + ", " +
                    PickUp("Collectable_TimerFreeze", "Freeze", -22.0f) + ", " +
                    PickUp("Collectable_WaterSlowDown", "Drop", -30.0f)));
  RunRight();
  // Each pick-up counts as one power-up, so a count of four means the last was taken, even though
  // no message shows it.
  ASSERT_TRUE(RunUntil([&] { return player().numPowerUps == 4; }, 2.0));
  StopRunning();
  EXPECT_EQ(Busy(), (std::vector<bool>{true, true, true}));
  const std::vector<std::string> icons = {"ui/FeatherFall.png", "ui/SpringJump.png", "ui/TimerFreeze.png"};
  for (int slot = 1; slot <= 3; ++slot) {
    EXPECT_EQ(On<platform::Image>("MessagesCanvas/Message" + std::to_string(slot) + "/Icon").sprite->name(),
              icons[static_cast<std::size_t>(slot - 1)]);
  }
  // The animators need a frame to move into the state that the pick-up asked for.
  Step();
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(Message(slot).RequireComponent<platform::Animator>().currentState(), "Enter");
  // The fourth has no message but works all the same.
  EXPECT_FLOAT_EQ(water().moveSpeed, 0.0f);
  EXPECT_FLOAT_EQ(player().featherfall, 0.2f);
  EXPECT_FLOAT_EQ(player().springJump, 1.4f);
  EXPECT_FALSE(manager().shouldCount);

  // The ten-second ones free their slots; the feather fall keeps the first for fifteen.
  RunFor(10.5, kStep);
  EXPECT_EQ(Busy(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Message(2).RequireComponent<platform::Animator>().currentState(), "Exit");
  EXPECT_FLOAT_EQ(water().moveSpeed, 5.0f);
  // By now more than 15.5 seconds have passed since the feather was taken, so its slot must be
  // free as well.
  RunFor(5.0, kStep);
  EXPECT_EQ(Busy(), (std::vector<bool>{false, false, false}));
  EXPECT_FLOAT_EQ(player().featherfall, 1.0f);
}

TEST_F(PowerUpTest, WaterSlowDownStopsSlowWaterAndADeathDoesNotCancelItsEnd) {
  // Water at 5 stops and gets 5 back. Water at 15 drops to 5 and ends at 10, not 15, so the end of
  // the effect adds 5 and does not restore the old speed. The third row expects the same with a
  // death in between.
  const struct {
    float speed;
    bool death;
    float during, afterDeath, after;
  } cases[] = {{5, false, 0, 0, 5}, {15, false, 5, 5, 10}, {15, true, 5, 5, 10}};
  for (const auto& c : cases) {
    // Every case starts its level again, so that the death count, water speed and countdown of the
    // previous case do not carry over.
    Restart(engine().config());
    StartLevel();
    RunFor(0.5, kStep);
    // Set before the pick-up is taken, because the speed during the effect depends on the speed at
    // that moment.
    water().moveSpeed = c.speed;
    DropOnPlayer("Collectable_WaterSlowDown");
    Step(1, kStep);
    // The later wait is measured from this moment. A death takes a varying number of frames, and
    // counting from here keeps the two checks at 9.9 and 10.1 seconds in every case.
    const double takenAt = engine().time().time;
    EXPECT_FLOAT_EQ(water().moveSpeed, c.during) << c.speed;
    RunFor(4.0, kStep);
    if (c.death) {
      DieInTheWater();
      EXPECT_EQ(player().numDeaths, 1);
      EXPECT_FLOAT_EQ(water().moveSpeed, 5.0f);
    }
    RunFor(takenAt + 9.9 - engine().time().time, kStep);
    EXPECT_FLOAT_EQ(water().moveSpeed, c.death ? 5.0f : c.during) << c.speed << " ended early";
    RunFor(0.2, kStep);
    EXPECT_FLOAT_EQ(water().moveSpeed, c.after) << c.speed << (c.death ? " with a death" : "");
  }
}

TEST_F(PowerUpTest, ExtraJumpTakenInTheAirThenClampedWhenItEnds) {
  // The wings hang at y = 5 straight above the start, so a jump on the spot reaches them.
  StartLevel(Course(PickUp("Collectable_ExtraJump", "Wings", 0.0f, 5.0f)));
  RunFor(0.5, kStep);
  ASSERT_EQ(player().numberOfJumps, 2);
  input().SimulateKeyPress("space");
  ASSERT_TRUE(RunUntil([&] { return player().numPowerUps == 1; }, 0.5));
  // The jump uses one of two and the pick-up gives one back: 2 - 1 + 1 = 2, while the capacity
  // grows to 3.
  EXPECT_EQ(player().numberOfJumps, 2);
  EXPECT_EQ(player().maxJumps, 3);
  // A landing fills all three.
  ASSERT_TRUE(RunUntil([&] { return player().numberOfJumps == 3; }, 2.0));
  // Two jumps in the air leave one.
  RunFor(0.3, kStep);
  player().Jump();
  RunFor(0.1, kStep);
  player().Jump();
  EXPECT_EQ(player().numberOfJumps, 1);
  ASSERT_TRUE(RunUntil([&] { return player().maxJumps == 2; }, 10.0));
  // Back on the ground, full at three, when the power-up ends: the next frame clamps to two.
  Place({0.0f, 1.0f, 0.0f});
  // Written directly, with the capacity already back at 2, to set up a count above the limit
  // without having to time a landing.
  player().numberOfJumps = 3;
  Step(1, kStep);
  EXPECT_EQ(player().numberOfJumps, 2);
}

TEST_F(PowerUpTest, TwoSpeedBoostsStackUntilEachEnds) {
  // The second boost is far behind the first, which leaves room to measure the speed with one
  // boost alone.
  StartLevel(Course(PickUp("Collectable_SpeedBoost", "Boost1", -6.0f) + ", " +
                    PickUp("Collectable_SpeedBoost", "Boost2", -60.0f)));
  RunRight();
  ASSERT_TRUE(RunUntil([&] { return player().extraSpeed() == 15.0f; }, 1.0));
  // The bonus changes when the boost is taken, but the velocity is read only after one more step
  // has applied it: 50 + 15 = 65, and 80 with both.
  Step(1, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 65.0f, 0.5f);
  ASSERT_TRUE(RunUntil([&] { return player().extraSpeed() == 30.0f; }, 2.0));
  Step(1, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 80.0f, 0.5f);
  StopRunning();
  // The first ends ten seconds after it was taken, the second later.
  ASSERT_TRUE(RunUntil([&] { return player().extraSpeed() == 15.0f; }, 10.0));
  ASSERT_TRUE(RunUntil([&] { return player().extraSpeed() == 0.0f; }, 2.0));
  RunRight();
  Step(2, kStep);
  EXPECT_NEAR(HorizontalSpeed(), 50.0f, 0.5f);
}

TEST_F(PowerUpTest, CountdownShowsTenInItsFirstFrameAndExitsWhenUsedUp) {
  StartLevel();
  RunFor(0.5, kStep);
  DropOnPlayer("Collectable_SpringJump");
  Step(1, kStep);
  ASSERT_EQ(player().numPowerUps, 1);
  EXPECT_EQ(Counter(1), "10");
  EXPECT_TRUE(ui().active01);
  Step(25, kStep);
  // The counter rounds to the nearest second: 9.48 and 8.98 both show as 9, and the first frame's
  // 9.98 shows as 10.
  EXPECT_EQ(Counter(1), "9");  // 9.48 left
  Step(25, kStep);
  EXPECT_EQ(Counter(1), "9");  // 8.98
  // 10 seconds are 500 steps of 0.02, the first of them in the frame of the take.
  Step(499 - 50 - 1, kStep);
  EXPECT_TRUE(ui().active01);
  EXPECT_EQ(Counter(1), "0");
  Step(3, kStep);
  EXPECT_FALSE(ui().active01);
  Step(1, kStep);
  EXPECT_EQ(Message(1).RequireComponent<platform::Animator>().currentState(), "Exit");
  EXPECT_FLOAT_EQ(player().springJump, 1.0f);
}

TEST_F(PowerUpTest, SurpriseDrawsEveryTypeFromOneToEight) {
  StartLevel();
  RunFor(0.5, kStep);
  // The seed that draws 8 first: counted, and nothing else changes.
  std::uint64_t seed = 0;
  // Has no upper limit: it ends only when some seed draws kEmpty first.
  for (;; ++seed) {
    platform::Random::Seed(seed);
    if (DrawSurprise() == kEmpty) break;
  }
  // The search has used up the first draw, so the generator is seeded again for the pick-up to
  // draw the same value.
  platform::Random::Seed(seed);
  platform::GameObject& empty = DropOnPlayer("Collectable_Surprise");
  Step(1, kStep);
  // The drawn type replaces the surprise's own in its type field, which is how the loop below
  // reads each draw.
  EXPECT_EQ(empty.RequireComponent<game::Collectable>().type, kEmpty);
  EXPECT_EQ(player().numPowerUps, 1);
  EXPECT_EQ(Busy(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(player().totalCoins, 0);
  EXPECT_FLOAT_EQ(player().featherfall, 1.0f);

  std::set<int> drawn;
  // The draws continue from the seed set above. Forty of them have to contain each of the eight
  // types at least once.
  for (int i = 0; i < 40; ++i) {
    HoldTheRun();
    Place({0.0f, 1.0f, 0.0f});
    platform::GameObject& surprise = DropOnPlayer("Collectable_Surprise");
    Step(1, kStep);
    const int type = surprise.RequireComponent<game::Collectable>().type;
    EXPECT_GE(type, 1);
    EXPECT_LE(type, 8);
    drawn.insert(type);
  }
  EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // One for the empty surprise and forty from the loop, so each surprise counted exactly once,
  // whatever it became.
  EXPECT_EQ(player().numPowerUps, 41);
}

TEST_F(PowerUpTest, GreenCoinsLightTheirSlotsUntilARevive) {
  StartLevel(Course(PickUp("Collectable_GreenCoin", "Green1", -8.0f) + ", " +
                    PickUp("Collectable_GreenCoin", "Green2", -16.0f)));
  // Slots are numbered from 1 here and stored from 0. The colour is fetched anew on each call, so
  // the same lambda serves before and after the revive.
  const auto slot = [&](int n) { return ui().greenCoinSprs[static_cast<std::size_t>(n - 1)]->color; };
  RunRight();
  ASSERT_TRUE(RunUntil([&] { return player().greenCoins == 2; }, 1.0));
  StopRunning();
  EXPECT_EQ(player().numPowerUps, 0);
  EXPECT_EQ(slot(1), kLit);
  EXPECT_EQ(slot(2), kLit);
  EXPECT_EQ(slot(3), kDimmed);
  DieInTheWater();
  EXPECT_EQ(player().greenCoins, 2);
  EXPECT_EQ(slot(2), kLit);
  // Less than a frame is left, so the next step uses up the timer and the run is over before the
  // revive.
  manager().timer = 0.005f;
  Step();
  manager().RevivePlayer();
  EXPECT_EQ(player().greenCoins, 0);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(slot(n), kDimmed);
  // A fourth green coin in one level has no slot: it is counted and said, nothing breaks.
  player().greenCoins = 3;
  platform::Log::ClearCaptured();
  player().PowerUp(kGreenCoin);
  EXPECT_EQ(player().greenCoins, 4);
  ASSERT_FALSE(platform::Log::Captured().empty());
  EXPECT_EQ(platform::Log::Captured().back().text, "'MessagesCanvas' has no green-coin slot 4");
}

TEST_F(PowerUpTest, StarCoinIsLostByADeathBeforeACheckpointAndKeptAfterOne) {
  // The star lies before the checkpoint on the way, so the first death can happen with the coin
  // taken but not yet secured.
  StartLevel(Course(PickUp("StarCoin", "Star", -8.0f) + R"(, {"prefab": "prefabs/CheckPoint.json", "name": "Flag",
      "position": [-30, 0, 0]})"));
  // Held for the whole test, which relies on the star coin staying in the scene after it is taken,
  // unlike an ordinary coin.
  platform::Animator& coin = On<platform::Animator>("PickUps/Star");
  platform::Image& hud = *On<game::InGameMenu>("Canvas").starCoinImg;
  EXPECT_EQ(hud.color, kDimmed);
  TakeSounds();
  RunRight();
  ASSERT_TRUE(RunUntil([&] { return player().starCoinPicked; }, 1.0));
  StopRunning();
  // Taking the star coin in the level adds no coins, whereas PowerUp(kStarCoin) called directly
  // adds five.
  EXPECT_EQ(player().totalCoins, 0);
  EXPECT_EQ(hud.color, kLit);
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"star_coin"});
  Step();
  EXPECT_EQ(coin.currentState(), "StarCoinAnim");

  DieInTheWater();
  EXPECT_FALSE(player().starCoinPicked);
  EXPECT_EQ(hud.color, kDimmed);
  EXPECT_EQ(coin.currentState(), "ResetCoin");

  // Taken again, then carried to the checkpoint: a death no longer takes it.
  RunRight();
  ASSERT_TRUE(RunUntil([&] { return player().starCoinPicked; }, 1.0));
  ASSERT_TRUE(RunUntil([&] { return player().starCoinSecured; }, 1.0));
  StopRunning();
  DieInTheWater();
  EXPECT_TRUE(player().starCoinPicked);
  EXPECT_EQ(hud.color, kLit);
  // The coin's animation is reset by this death too; only the picked flag and the lit image show
  // that it was kept.
  EXPECT_EQ(coin.currentState(), "ResetCoin");
}

// Once taken the coin is out of sight: running back through its place before a death neither
// sounds nor starts its taking animation again.
TEST_F(PowerUpTest, StarCoinTakenIsNotTakenAgainOnTheWayBack) {
  StartLevel(Course(PickUp("StarCoin", "Star", -8.0f)));
  platform::Animator& coin = On<platform::Animator>("PickUps/Star");
  TakeSounds();
  RunRight();
  ASSERT_TRUE(RunUntil([&] { return player().starCoinPicked; }, 1.0));
  ASSERT_TRUE(RunUntil([&] { return playerObject().transform().position().x < -14.0f; }, 1.0));
  EXPECT_EQ(TakeSounds(), std::vector<std::string>{"star_coin"});
  // Back the other way, through the coin's place and on past it.
  RunRight(-1.0f);
  float shown = coin.normalizedTime();
  bool restarted = false;
  ASSERT_TRUE(RunUntil([&] {
    restarted = restarted || coin.normalizedTime() < shown;
    shown = coin.normalizedTime();
    return playerObject().transform().position().x > -2.0f;
  }, 2.0));
  StopRunning();
  EXPECT_TRUE(TakeSounds().empty());
  EXPECT_EQ(coin.currentState(), "StarCoinAnim");
  EXPECT_FALSE(restarted) << "the taking animation began again";
  EXPECT_TRUE(player().starCoinPicked);
}

// Every death plays "ResetCoin", the coin taken or not: a coin never touched comes back from
// "Idle", and a second death starts the clip over.
TEST_F(PowerUpTest, StarCoinResetsAtEveryDeathEvenWhenNeverTaken) {
  StartLevel(Course(PickUp("StarCoin", "Star", 30.0f)));
  platform::Animator& coin = On<platform::Animator>("PickUps/Star");
  RunFor(0.2);
  EXPECT_EQ(coin.currentState(), "Idle");
  DieInTheWater();
  EXPECT_FALSE(player().starCoinPicked);
  EXPECT_EQ(coin.currentState(), "ResetCoin");
  RunFor(1.0);
  const float before = coin.normalizedTime();
  ASSERT_GT(before, 1.0f) << "its half-second clip played out";
  DieInTheWater();
  EXPECT_EQ(coin.currentState(), "ResetCoin");
  EXPECT_LT(coin.normalizedTime(), before);
}

// Super speed's message shows the speed boost's icon (entry 3) and counts its nine seconds.
TEST_F(PowerUpTest, SuperSpeedShowsTheSpeedBoostIcon) {
  StartLevel();
  RunFor(0.5, kStep);
  platform::Log::ClearCaptured();
  DropOnPlayer("Collectable_SuperSpeed");
  Step(1, kStep);
  ASSERT_EQ(player().numPowerUps, 1);
  EXPECT_EQ(player().extraSpeed(), 30.0f);
  const platform::Image& icon = On<platform::Image>("MessagesCanvas/Message1/Icon");
  ASSERT_TRUE(icon.sprite);
  EXPECT_EQ(icon.sprite->name(), "ui/SpeedBoost.png");
  EXPECT_EQ(Counter(1), "9");
  for (const auto& line : platform::Log::Captured()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

TEST_F(PowerUpTest, SpawnPointPutsOneOfTheScenesPowerUpsThere) {
  StartLevel(Course(R"({"prefab": "prefabs/PowerUpSpawn.json", "name": "Spawn", "position": [-20, 2, 0]})"));
  Step();
  EXPECT_EQ(engine().FindByPath("PickUps/Spawn"), nullptr);
  ASSERT_FALSE(manager().powerUp.empty());
  std::set<std::string> templates;
  for (const auto& t : manager().powerUp) templates.insert(t->object["name"].get<std::string>());
  int spawned = 0;
  // The copy is placed at the top level of the scene and not under "PickUps", so the roots are
  // searched.
  for (platform::GameObject* o : engine().roots()) {
    if (!o->GetComponent<game::Collectable>()) continue;
    ++spawned;
    EXPECT_EQ(templates.count(o->name), 1u) << o->name;
    // Compared exactly, without a tolerance: the copy takes over the spawn point's position as it
    // is and is not turned.
    EXPECT_EQ(o->transform().position(), glm::vec3(-20.0f, 2.0f, 0.0f));
    EXPECT_EQ(o->transform().rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  EXPECT_EQ(spawned, 1);
}

// --check names what a pick-up or star coin lacks before anything runs.
TEST(PickUpSetupTest, MissingPartsAreNamedByTheCheck) {
  testsupport::TempDir temp;
  // The coin does have a collider, but one not marked as a trigger, so the check still has to ask
  // for a trigger collider.
  const auto file = temp.Write("prefabs/Bare.json", R"({"object": {"name": "Bare", "children": [
    {"name": "Coin", "components": [{"type": "Collectable"}, {"type": "SphereCollider"}]},
    {"name": "Star", "components": [{"type": "StarCoin"}]}]}})");
  std::vector<std::string> messages;
  for (const auto& issue : platform::CheckDataFile(file, temp.path())) messages.push_back(issue.message);
  // Compares the complete list, so a missing, additional or reordered message fails the test. The
  // coin's messages come before the star's, as in the file.
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "a pick-up needs its model as its first child", "a pick-up needs an AudioSource for its sound",
                          "a pick-up needs an Animation for its vanishing clip", "a pick-up needs a trigger collider",
                          "the star coin needs its model as its first child",
                          "the star coin needs an Animator for its states",
                          "the star coin needs an AudioSource for its sound"}));
}

}  // namespace
