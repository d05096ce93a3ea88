// The house-ad service: ready after initialising, a card with a countdown on real time, finished
// when waited out, skipped by its button or Escape, failed when it cannot show, every listener
// told, and the runner's ad command setting the outcome.
#include <gtest/gtest.h>

#include "platform/ads/HouseAdCard.h"
#include "platform/ads/HouseAds.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/input/InputSystem.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "support/EngineFixture.h"

namespace {

using platform::ShowResult;

// Writes down every callback it hears.
class AdLog : public platform::Component, public platform::AdListener {
 public:
  std::vector<std::string> heard;
  // Registration waits for OnStart, so a listener hears nothing until its scene has been stepped
  // once.
  void OnStart() override { platform::Ads::Service().AddListener(*this); }
  void OnAdsReady(const std::string& p) override { heard.push_back("ready " + p); }
  // Drops both the placement and the message: the tests check only that an error came and where it
  // falls among the other entries.
  void OnAdsError(const std::string&) override { heard.push_back("error"); }
  void OnAdsStart(const std::string& p) override { heard.push_back("start " + p); }
  void OnAdsFinish(const std::string& p, ShowResult r) override {
    heard.push_back("finish " + p + " " + platform::ShowResultName(r));
  }
};

}  // namespace

// Stands at global scope between the two unnamed namespaces, where AdLog can still be named. The
// scene text below creates the component by this name.
PLATFORM_REGISTER_COMPONENT(AdLog) {}

namespace {

// Two listeners, so a test can check that a callback reaches more than the first one registered.
constexpr const char* kScene = R"({"objects": [{"name": "Listener", "components": [{"type": "AdLog"}]},
                                              {"name": "Other", "components": [{"type": "AdLog"}]}]})";

class HouseAdsTest : public testsupport::EngineTest {
 protected:
  // The step runs OnStart on both listeners, so they are registered before a test first calls the
  // service.
  void SetUp() override {
    LoadSceneText(kScene);
    Step();
  }
  platform::HouseAds& ads() { return engine().System<platform::HouseAds>(); }
  // Dereferences the lookup unchecked: the named object must still exist.
  AdLog& log(const char* name = "Listener") { return *engine().Find(name)->GetComponent<AdLog>(); }
  // Empties the log as it reads it, so each call returns only what was heard since the one before.
  std::vector<std::string> Take(const char* name = "Listener") { return std::exchange(log(name).heard, {}); }
  // Looked up afresh on each call, as every view has its own card; null while none is up.
  platform::HouseAdCard* card() { return ads().card() ? ads().card()->GetComponent<platform::HouseAdCard>() : nullptr; }
  // Readiness is reported a frame after initialising, hence the step. Both logs are then emptied
  // so that a test starts from its own events.
  void Ready() {
    ads().Initialize("1234567", true);
    Step();
    Take();
    Take("Other");
  }
};

TEST_F(HouseAdsTest, PlacementsAreReadyTheFrameAfterInitialising) {
  EXPECT_FALSE(ads().IsReady("ReviveAd"));
  ads().Initialize("1234567", true);
  EXPECT_TRUE(ads().isInitialized());
  EXPECT_FALSE(ads().IsReady("ReviveAd"));
  Step();
  EXPECT_TRUE(ads().IsReady("ReviveAd"));
  EXPECT_EQ(Take(), (std::vector<std::string>{"ready ReviveAd", "ready DoubleCoins"}));
  EXPECT_EQ(Take("Other"), (std::vector<std::string>{"ready ReviveAd", "ready DoubleCoins"}));
  // A second initialisation changes nothing and reports nothing again.
  ads().Initialize("7654321", false);
  // Gives a repeated report the frame it would need to arrive, so the empty log below means
  // something.
  Step();
  EXPECT_EQ(ads().gameId(), "1234567");
  EXPECT_TRUE(Take().empty());
}

TEST_F(HouseAdsTest, AViewWaitedOutFinishesAfterItsCountdownOnRealTime) {
  Ready();
  // With scaled time stopped, only real time can move the countdown.
  engine().SetTimeScale(0.0);
  ads().Show("ReviveAd");
  EXPECT_EQ(Take(), (std::vector<std::string>{"start ReviveAd"}));
  ASSERT_NE(card(), nullptr);
  EXPECT_TRUE(ads().isShowing());
  EXPECT_FALSE(ads().IsReady("DoubleCoins"));
  EXPECT_EQ(card()->countdown->text, "Reward in 5");
  EXPECT_FALSE(card()->title->text.empty());
  EXPECT_TRUE(card()->testBadge->activeSelf());
  RunFor(1.5);
  // The seconds left are rounded up: 5 - 1.5 = 3.5 shows as 4, while the bar stands at 1.5 / 5 =
  // 0.3.
  EXPECT_EQ(card()->countdown->text, "Reward in 4");
  EXPECT_NEAR(card()->progress->fillAmount, 0.3f, 0.01f);
  // Brings the total to 4.95 seconds, just short of the end; the 0.1 after it crosses five.
  RunFor(3.45);
  EXPECT_TRUE(Take().empty()) << "not before the five seconds";
  RunFor(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"finish ReviveAd finished"}));
  EXPECT_EQ(Take("Other"), (std::vector<std::string>{"start ReviveAd", "finish ReviveAd finished"}));
  EXPECT_FALSE(ads().isShowing());
  Step();
  EXPECT_EQ(engine().Find("HouseAd"), nullptr) << "the card is gone";
  EXPECT_TRUE(ads().IsReady("ReviveAd"));
}

TEST_F(HouseAdsTest, TheSkipButtonAndEscapeSkip) {
  Ready();
  for (const bool button : {true, false}) {
    ads().Show("DoubleCoins");
    RunFor(1.0);
    // Discards the start entry, leaving only the finish to compare.
    Take();
    if (button) {
      const auto* skip = engine().FindByPath("HouseAd/Card/Skip")->GetComponent<platform::UIRect>();
      engine().System<platform::InputSystem>().SimulateTap(skip->ScreenRect().center());
    } else {
      engine().System<platform::InputSystem>().SimulateKeyPress("escape");
    }
    Step(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"finish DoubleCoins skipped"})) << (button ? "button" : "escape");
    EXPECT_FALSE(ads().isShowing());
  }
}

TEST_F(HouseAdsTest, AViewThatCannotShowFails) {
  // Refused within the call itself: no step is needed, and no start is reported.
  ads().Show("ReviveAd");
  EXPECT_EQ(Take(), (std::vector<std::string>{"error", "finish ReviveAd failed"})) << "not initialised";
  Ready();
  ads().Show("ReviveAd");
  Take();
  // The refusal names the second placement and leaves the first view running.
  ads().Show("DoubleCoins");
  EXPECT_EQ(Take(), (std::vector<std::string>{"error", "finish DoubleCoins failed"})) << "one at a time";
  EXPECT_TRUE(ads().isShowing());
  // Its card taken away with the scene: the view fails.
  engine().Destroy(ads().card());
  // Losing the card ends the view with a failed finish but no error entry, unlike a refused Show.
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"finish ReviveAd failed"}));
}

TEST_F(HouseAdsTest, TheAdCommandSetsTheOutcomeOfTheViewOnScreenOrTheNext) {
  Ready();
  auto& command = platform::RunnerExtensions::Commands().at("ad");
  // The command answers with an empty string when it accepts a value and with a message otherwise;
  // an unknown word and a number are both refused.
  EXPECT_NE(command(engine(), "maybe"), "");
  EXPECT_NE(command(engine(), 2), "");
  // No view is up, so the outcome is kept for the next one, which still starts and then ends
  // within a step.
  EXPECT_EQ(command(engine(), "skipped"), "");
  ads().Show("ReviveAd");
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"start ReviveAd", "finish ReviveAd skipped"}));
  // A failure set beforehand acts inside Show: error and finish come at once, with no start.
  EXPECT_EQ(command(engine(), "failed"), "");
  ads().Show("ReviveAd");
  EXPECT_EQ(Take(), (std::vector<std::string>{"error", "finish ReviveAd failed"}));
  // The failure was used up by the view before, so this one starts normally and is still up at
  // half a second, when the command ends it early.
  ads().Show("ReviveAd");
  RunFor(0.5);
  EXPECT_EQ(command(engine(), "finished"), "");
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"start ReviveAd", "finish ReviveAd finished"}));
}

TEST_F(HouseAdsTest, ListenersLeaveWithTheirObjectsAndARemovedOneHearsNothing) {
  Ready();
  // One listener leaves by an explicit call, the other through the destruction of its object;
  // together they bring the count to zero.
  ads().RemoveListener(log("Other"));
  engine().Destroy(engine().Find("Listener"));
  Step();
  EXPECT_EQ(ads().listenerCount(), 0u);
  ads().Show("ReviveAd");
  EXPECT_TRUE(Take("Other").empty());
}

}  // namespace
