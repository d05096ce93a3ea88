// The order of the hooks in a frame, for objects loaded with a scene, instantiated in the middle
// of a frame, and carried across a scene load.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Log.h"
#include "support/EngineFixture.h"

namespace {

using scenetest::Journal;

class FrameOrder : public testsupport::EngineTest {
 protected:
  void SetUp() override { Journal().clear(); }
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
};

const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
  {"name": "B", "components": [{"type": "Recorder", "label": "b"}]}]})";

TEST_F(FrameOrder, SceneObjectsCreateThenStartBeforeTheirFirstFrame) {
  LoadSceneText(kTwoObjects);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnCreate", "a:OnEnable", "b:OnCreate", "b:OnEnable"}));
  // 1/60 s gathers no whole physics step yet.
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnStart", "b:OnStart", "a:OnFrame", "b:OnFrame",
                                              "a:OnAfterFrame", "b:OnAfterFrame"}));
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnPhysicsStep", "b:OnPhysicsStep", "a:OnFrame", "b:OnFrame",
                                              "a:OnAfterFrame", "b:OnAfterFrame"}));
}

TEST_F(FrameOrder, InstantiatedMidFrameJoinsFromTheNextPhase) {
  LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "label": "a", "onFrameSpawn": "n"}]}]})");
  Take();
  Step(1);
  // Created in a's OnFrame: its creation hooks run at once, its frame hooks wait for its start.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnStart", "a:OnFrame", "n:OnCreate", "n:OnEnable",
                                              "a:OnAfterFrame"}));
  Step(1);
  // No step hook before its start; then it starts just before its first frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnPhysicsStep", "n:OnStart", "a:OnFrame", "n:OnFrame",
                                              "a:OnAfterFrame", "n:OnAfterFrame"}));
}

TEST_F(FrameOrder, ASceneLoadEndsTheOldSceneBeforeTheNewOneIsCreated) {
  LoadSceneText(R"({"objects": [{"name": "Old", "components": [{"type": "Recorder", "label": "old"}]}]})");
  Step(1);
  engine().LoadSceneFile(temp.Write("next.json",
      R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "label": "new"}]}]})"));
  Take();
  Step(1);
  // The load waits for the end of the frame: the old scene still gets its frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"old:OnPhysicsStep", "old:OnFrame", "old:OnAfterFrame", "old:OnDisable",
                                              "old:OnDestroy", "new:OnCreate", "new:OnEnable"}));
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"new:OnStart", "new:OnFrame", "new:OnAfterFrame"}));
  EXPECT_NEAR(platform::Time::timeSinceLevelLoad(), 1.0 / 60.0, 1e-6);
}

// A quit asked for in a frame is heard once, by every active component, when that frame ends.
TEST_F(FrameOrder, AQuitIsHeardOnceAtTheEndOfTheFrameThatAskedForIt) {
  LoadSceneText(R"({"objects": [
    {"name": "A", "components": [{"type": "Recorder", "label": "a", "quitOnFrame": true}]},
    {"name": "B", "components": [{"type": "Recorder", "label": "b"}]},
    {"name": "C", "active": false, "components": [{"type": "Recorder", "label": "c"}]}]})");
  Take();
  Step(1);
  EXPECT_TRUE(engine().quitRequested());
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnStart", "b:OnStart", "a:OnFrame", "b:OnFrame", "a:OnAfterFrame",
                                              "b:OnAfterFrame", "a:OnApplicationQuit", "b:OnApplicationQuit"}));
  // Asked again (a in every frame, and from outside): nobody hears of it a second time.
  engine().Quit();
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnPhysicsStep", "b:OnPhysicsStep", "a:OnFrame", "b:OnFrame",
                                              "a:OnAfterFrame", "b:OnAfterFrame"}));
}

class Faulty : public platform::Component {
 public:
  void OnFrame() override { throw std::runtime_error("broken part"); }
  // A partner that the scene forgot: using it fails here, at the point of use.
  void OnAfterFrame() override { partner->name = "x"; }
  platform::Ref<platform::GameObject> partner;
};
PLATFORM_REGISTER_COMPONENT(Faulty) {}

TEST_F(FrameOrder, AHookThatThrowsIsLoggedAndTheOthersStillRun) {
  LoadSceneText(R"({"objects": [{"name": "Bad", "components": [{"type": "Faulty"}]},
                                {"name": "A", "components": [{"type": "Recorder", "label": "a"}]}]})");
  Take();
  Step(2);
  const auto j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a:OnFrame"), 2);
  bool logged = false;
  for (const auto& e : platform::Log::Captured()) {
    logged |= e.level == platform::LogLevel::Error && e.text == "Faulty on 'Bad': OnFrame failed: broken part";
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(std::count(j.begin(), j.end(), "a:OnAfterFrame"), 2);
  const auto& last = platform::Log::Captured().back();
  EXPECT_NE(last.text.find("Faulty on 'Bad': OnAfterFrame failed: a reference used here is empty"), std::string::npos);
}

TEST_F(FrameOrder, FixedStepsFollowScaledTime) {
  LoadSceneText(kTwoObjects);
  Step(1);
  Take();
  Step(1, 0.1 - 1.0 / 60.0);  // game time 0.1 s: five steps of 0.02 s in all
  int steps = 0;
  for (const auto& e : Take()) steps += e == "a:OnPhysicsStep";
  EXPECT_EQ(steps, 5);
  EXPECT_NEAR(engine().time().fixedTime, 0.1, 1e-9);
  engine().SetTimeScale(0.5);
  Step(1, 0.1);
  steps = 0;
  for (const auto& e : Take()) steps += e == "a:OnPhysicsStep";
  EXPECT_EQ(steps, 2);  // 0.05 s of game time: two whole steps, the rest carried over
  engine().SetTimeScale(0.0);
  Step(3, 0.1);
  steps = 0;
  for (const auto& e : Take()) steps += e == "a:OnPhysicsStep";
  EXPECT_EQ(steps, 0);
  // A hitch is capped: at most 1/3 s of game time and 8 steps per frame.
  engine().SetTimeScale(1.0);
  Step(1, 5.0);
  steps = 0;
  for (const auto& e : Take()) steps += e == "a:OnPhysicsStep";
  EXPECT_EQ(steps, 8);
  EXPECT_NEAR(engine().time().deltaTime, 1.0 / 3.0, 1e-12);
}

TEST_F(FrameOrder, DestroyRunsDisableAndDestroyAtTheEndOfTheFrame) {
  LoadSceneText(kTwoObjects);
  Step(1);
  Take();
  platform::GameObject* a = engine().Find("A");
  platform::Ref<platform::GameObject> ref(a);
  engine().Destroy(a);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Step(1);
  EXPECT_FALSE(ref);
  const auto j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "a:OnDisable"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "a:OnDestroy"), 1);
  EXPECT_EQ(engine().Find("A"), nullptr);
}

TEST_F(FrameOrder, DelayedDestroyWaitsForGameTime) {
  LoadSceneText(kTwoObjects);
  platform::Ref<platform::GameObject> ref(engine().Find("A"));
  engine().Destroy(ref.get(), 0.5);
  RunFor(0.45);
  EXPECT_TRUE(ref);
  RunFor(0.1);
  EXPECT_FALSE(ref);
}

TEST_F(FrameOrder, InactiveObjectsGetNoHooksAndCreateOnFirstActivation) {
  LoadSceneText(R"({"objects": [{"name": "A", "active": false, "components": [{"type": "Recorder", "label": "a"}]},
                                {"name": "B", "components": [{"type": "Recorder", "label": "b", "enabled": false}]}]})");
  Step(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b:OnCreate"}));
  engine().FindByPath("A")->SetActive(true);
  engine().Find("B")->GetComponent<scenetest::Recorder>()->SetEnabled(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnCreate", "a:OnEnable", "b:OnEnable"}));
  engine().Find("A")->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a:OnDisable"}));
}

TEST_F(FrameOrder, FindSkipsInactiveObjectsAndChildrenOfInactiveParents) {
  LoadSceneText(R"({"objects": [
    {"name": "Twin", "active": false},
    {"name": "Twin", "tag": "Second"},
    {"name": "Parent", "active": false, "children": [{"name": "Kid"}]}]})");
  ASSERT_NE(engine().Find("Twin"), nullptr);
  EXPECT_EQ(engine().Find("Twin")->tag, "Second");
  EXPECT_EQ(engine().Find("Kid"), nullptr);
  EXPECT_NE(engine().FindByPath("Parent/Kid"), nullptr);
  EXPECT_EQ(engine().Find("twin"), nullptr);  // names compare exactly
  // What the set-up promises fails loudly where it is used.
  EXPECT_EQ(&platform::FindRequired("Twin"), engine().Find("Twin"));
  EXPECT_THROW(platform::FindRequired("Kid"), std::logic_error);
  try {
    platform::FindRequired("Twin").RequireComponent<scenetest::Recorder>();
    FAIL();
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "object 'Twin' has no Recorder component");
  }
}

// A singleton that keeps the first copy across loads and removes later ones, as the game's
// persistent objects do.
class KeepFirst : public platform::Component {
 public:
  static int alive;
  void OnCreate() override {
    if (alive > 0) {
      platform::Engine::Current().Destroy(&gameObject());
      return;
    }
    ++alive;
    platform::Engine::Current().KeepAcrossLoads(gameObject());
  }
  void OnDestroy() override {
    if (platform::Engine::Current().Find(gameObject().name) == &gameObject()) --alive;
  }
};
int KeepFirst::alive = 0;
PLATFORM_REGISTER_COMPONENT(KeepFirst) {}

TEST_F(FrameOrder, PersistentObjectsSurviveLoadsWithoutASecondCopy) {
  const std::string scene = R"({"objects": [
    {"name": "Keeper", "components": [{"type": "KeepFirst"}], "children": [{"name": "Music"}]},
    {"name": "Local", "components": [{"type": "Recorder", "label": "l"}]}]})";
  KeepFirst::alive = 0;
  LoadSceneText(scene);
  platform::Ref<platform::GameObject> keeper(engine().Find("Keeper"));
  platform::Ref<platform::GameObject> local(engine().Find("Local"));
  engine().LoadSceneFile(temp.Write("again.json", scene));
  Step(1);
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  int keepers = 0;
  for (const auto& o : engine().objects()) keepers += o->name == "Keeper" && !o->destroyPending();
  EXPECT_EQ(keepers, 1);
  EXPECT_NE(engine().FindByPath("Keeper/Music"), nullptr);
  EXPECT_NE(engine().Find("Local"), nullptr);
  EXPECT_LT(platform::Time::timeSinceLevelLoad(), platform::Time::time());
}

// A load made now replaces one that was only asked for; one the new scene asks for still follows.
TEST_F(FrameOrder, ALoadMadeNowSupersedesAPendingOne) {
  const auto first = temp.Write("first.json", R"({"objects": [{"name": "First"}]})");
  const auto second = temp.Write("second.json", R"({"objects": [{"name": "Second"}]})");
  engine().LoadSceneFile(first);
  LoadSceneFile(second);
  EXPECT_FALSE(engine().loadPending());
  Step(1);
  EXPECT_NE(engine().Find("Second"), nullptr);
  EXPECT_EQ(engine().Find("First"), nullptr);
}

}  // namespace
