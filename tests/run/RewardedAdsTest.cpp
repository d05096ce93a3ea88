// Rewarded ads in the shipped level scene: the revive and doubled-coins buttons show a house
// ad, a view watched to the end grants the reward, a skipped or failed one nothing. The
// stand-alone listener shows its placement when it is ready and grants nothing itself.
#include <regex>

#include <gtest/gtest.h>

#include "menus/InGameMenu.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIRect.h"
#include "run/LevelFixture.h"
#include "run/InitializeAdsScript.h"
#include "run/RewardedAdsScript.h"

namespace {

using platform::ShowResult;

class RewardedAdsTest : public gametest::LevelTest {
 protected:
  platform::HouseAds& ads() { return engine().System<platform::HouseAds>(); }
  int CountLogged(const std::string& text) {
    int n = 0;
    for (const auto& e : platform::Log::Captured()) n += e.text == text;
    return n;
  }
  // Past the opening fade, then out of time with the results panel up.
  void TimeOut() {
    RunFor(0.7);
    manager().timer = 0.001f;
    RunFor(0.4);
    ASSERT_TRUE(manager().timeOut);
  }
};

TEST_F(RewardedAdsTest, TheLevelInitialisesTheServiceWithTheSettingsGameIdInTestMode) {
  StartLevel();
  Step();
  EXPECT_TRUE(ads().isInitialized());
  EXPECT_TRUE(std::regex_match(ads().gameId(), std::regex("[0-9]{7}"))) << ads().gameId();
  EXPECT_TRUE(ads().testMode());
  EXPECT_TRUE(ads().IsReady("ReviveAd"));
}

TEST_F(RewardedAdsTest, AReviveAdWatchedToTheEndRevivesTheRunOnce) {
  StartLevel();
  TimeOut();
  Tap("Canvas/TimeOutPanel/ReviveButton");
  ASSERT_TRUE(ads().isShowing());
  // The player waits the card out.
  RunFor(4.9);
  EXPECT_FALSE(manager().playerRevived);
  RunFor(0.2);
  EXPECT_EQ(CountLogged("REVIVED"), 1);
  EXPECT_TRUE(manager().playerRevived);
  EXPECT_FALSE(manager().timeOut);
  EXPECT_TRUE(manager().shouldCount);
  EXPECT_EQ(record().totalRevives, 1);

  // The second time-out: the button is locked, and a revive view that still completes does nothing.
  TimeOut();
  EXPECT_FALSE(On<platform::Button>("Canvas/TimeOutPanel/ReviveButton").interactable);
  ads().SetOutcome(ShowResult::Finished);
  On<game::InitializeAdsScript>("Manager").ShowAd("ReviveAd");
  Step();
  EXPECT_EQ(CountLogged("REVIVED"), 2);
  EXPECT_TRUE(manager().timeOut);
  EXPECT_EQ(record().totalRevives, 1);
}

TEST_F(RewardedAdsTest, ASkippedOrFailedViewGivesNothingAndTheResultsStayOpen) {
  for (const ShowResult outcome : {ShowResult::Skipped, ShowResult::Failed}) {
    Restart(engine().config());
    StartLevel();
    TimeOut();
    Tap("Canvas/TimeOutPanel/ReviveButton");
    if (outcome == ShowResult::Skipped) {
      Tap("HouseAd/Card/Skip");
    } else {
      ads().SetOutcome(outcome);
      Step();
    }
    EXPECT_FALSE(ads().isShowing());
    EXPECT_FALSE(manager().playerRevived);
    EXPECT_TRUE(manager().timeOut);
    EXPECT_TRUE(Object("Canvas/TimeOutPanel").activeSelf());
    EXPECT_EQ(CountLogged("The ad did not finish due to an error."), outcome == ShowResult::Failed ? 1 : 0);
    // The panel still takes the next try.
    Tap("Canvas/TimeOutPanel/ReviveButton");
    EXPECT_TRUE(ads().isShowing());
  }
}

TEST_F(RewardedAdsTest, DoubledCoinsAreSavedAndTheLevelIsLeft) {
  StartLevel(gametest::kFlatCourse, 0, [&] { record().totalCoins = 3; });
  RunFor(0.7);
  player().totalCoins = 7;
  manager().FinishRun();
  RunFor(0.4);
  Tap("Canvas/CompletedPanel/DoubleCoinsButton");
  ads().SetOutcome(ShowResult::Finished);
  Step();
  EXPECT_EQ(CountLogged("DOUBLE COIN"), 1);
  EXPECT_EQ(player().totalCoins, 14);
  EXPECT_EQ(record().totalCoins, 17);
  EXPECT_EQ(std::get<int>(engine().System<platform::KeyValueStore>().flushed().at("TotalCoins")), 17);
  RunFor(1.3);
  // The main menu comes with its own scene; until a build has it the start scene stands in.
  EXPECT_EQ(engine().sceneBuildIndex(), engine().ScenePath(1).empty() ? 0 : 1);
  EXPECT_EQ(engine().FindByPath("Manager"), nullptr);
}

// The pad's menu actions wait while the card is up: Left would otherwise leave the level under it.
TEST_F(RewardedAdsTest, AnAdOnScreenHasThePadToItself) {
  input().desktopControls = false;
  StartLevel(gametest::kFlatCourse, 0, [&] { input().SimulateGamepadConnected(true); });
  TimeOut();
  On<game::InitializeAdsScript>("Manager").ShowAd("ReviveAd");
  ASSERT_TRUE(ads().isShowing());
  for (const char* button : {"leftShoulder", "buttonWest"}) {
    input().SimulateGamepadPress(button);
    Step(2);
  }
  EXPECT_FALSE(On<game::InGameMenu>("Canvas").leaving());
  EXPECT_FALSE(manager().playerRevived);
  // The pad's east button skips the ad; then Left leaves from the end screen.
  input().SimulateGamepadPress("buttonEast");
  Step(2);
  EXPECT_FALSE(ads().isShowing());
  input().SimulateGamepadPress("leftShoulder");
  Step(2);
  EXPECT_TRUE(On<game::InGameMenu>("Canvas").leaving());
}

TEST_F(RewardedAdsTest, TheStandAloneListenerShowsItsPlacementWhenReadyAndGrantsNothing) {
  StartLevel();
  RunFor(0.7);
  auto& standAlone = Object("Manager").AddComponent<game::RewardedAdsScript>();
  EXPECT_EQ(standAlone.myPlacementId, "ReviveAd");
  EXPECT_FALSE(standAlone.testMode);
  EXPECT_TRUE(std::regex_match(standAlone.gameId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << standAlone.gameId;
  Step();
  // Already ready: it waits for the next ready report, which this service gives once.
  EXPECT_FALSE(ads().isShowing());

  // In a scene of its own it shows at once, and a failure is only logged.
  Restart(engine().config());
  LoadSceneText(R"({"objects": [{"name": "Ads", "components": [{"type": "RewardedAdsScript"}]}]})");
  Step(2);
  ASSERT_TRUE(ads().isShowing());
  EXPECT_EQ(ads().gameId().size(), 36u);
  EXPECT_FALSE(ads().testMode());
  ads().SetOutcome(ShowResult::Failed);
  Step();
  EXPECT_EQ(CountLogged("The ad did not finish due to an error."), 1);
  // Taken away with its scene, it is no longer called.
  LoadSceneText(R"({"objects": []})");
  EXPECT_EQ(ads().listenerCount(), 0u);
}

}  // namespace
