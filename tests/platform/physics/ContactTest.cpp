// Contact reports: trigger enter/stay/exit and collision begin/stay/end, once each, in order, on
// both objects; and what a callback that disables a collider or destroys an object leaves behind.
#include <algorithm>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "ContactLog.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

using physicstest::ContactLog;
using physicstest::Journal;
using Lines = std::vector<std::string>;

class Contacts : public testsupport::EngineTest {
 protected:
  void SetUp() override { Journal().clear(); }
  // One fixed step per frame.
  void Steps(int n) { Step(n, 0.02); }
  // The collapsed journal of one object.
  static Lines Of(const std::string& label) {
    Lines mine;
    for (const auto& l : Journal()) {
      if (l.rfind(label + ":", 0) == 0) mine.push_back(l);
    }
    return physicstest::Collapsed(mine);
  }
  static int Count(const std::string& line) {
    return static_cast<int>(std::count(Journal().begin(), Journal().end(), line));
  }
  ContactLog& Log(const char* object) { return *engine().FindByPath(object)->GetComponent<ContactLog>(); }
  // Steps until the body falls asleep (at rest for two seconds), or gives up after 2000 steps.
  bool StepsUntilAsleep(const platform::Rigidbody& body) {
    for (int steps = 0; !body.IsSleeping() && steps < 2000; ++steps) Steps(1);
    return body.IsSleeping();
  }
};

// A small ball at rest on a floor, and a trigger volume with its centre at height `zoneY`.
std::string BallOnFloorScene(const char* zoneY) {
  return std::string(R"({"objects": [
    {"name": "Floor", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [20, 2, 20]}]},
    {"name": "Zone", "position": [0, )") + zoneY + R"(, 0], "components": [
      {"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": true}, {"type": "ContactLog", "label": "zone"}]},
    {"name": "Ball", "position": [0, 0.25, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25}, {"type": "ContactLog", "label": "ball"}]}]})";
}

// A small ball falls through a trigger volume, or onto a solid block.
std::string FallScene(bool trigger, const std::string& zoneExtra = "", const std::string& ballExtra = "") {
  return std::string(R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": )") + (trigger ? "true" : "false") + R"(},
      {"type": "ContactLog", "label": "zone")" + zoneExtra + R"(}]},
    {"name": "Ball", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider", "radius": 0.25},
      {"type": "ContactLog", "label": "ball")" + ballExtra + R"(}]}]})";
}

TEST_F(Contacts, ABodyLaunchedFromRestEndsItsContactInThatStep) {
  LoadSceneText(FallScene(false));
  Steps(150);
  ASSERT_EQ(Of("ball").back(), "ball:Stay(Zone)");
  Journal().clear();
  engine().Find("Ball")->GetComponent<platform::Rigidbody>()->velocity = {0, 27, 0};
  Steps(1);
  // The contacts reported are those at the poses after the step: no stay from the pose before.
  EXPECT_EQ(Journal(), (Lines{"zone:End(Ball)", "ball:End(Zone)"}));
}

// Resting contacts of a sleeping body go quiet: no stay each step and no end while it sleeps;
// woken and lifted off, it ends once.
TEST_F(Contacts, ASleepingBodyHearsNoStaysUntilItWakes) {
  LoadSceneText(FallScene(false));
  auto* ball = engine().Find("Ball")->GetComponent<platform::Rigidbody>();
  ASSERT_TRUE(StepsUntilAsleep(*ball));
  Journal().clear();
  Steps(50);
  EXPECT_TRUE(Journal().empty());
  ball->velocity = {0, 8, 0};
  Steps(10);
  EXPECT_EQ(Count("ball:End(Zone)"), 1);
  EXPECT_EQ(Count("zone:End(Ball)"), 1);
  EXPECT_EQ(Count("ball:Begin(Zone)"), 0);
}

// A volume moved by hand onto a body asleep on the floor finds it.
TEST_F(Contacts, AVolumeMovedOntoASleepingBodyEntersIt) {
  LoadSceneText(BallOnFloorScene("-10"));
  auto* ball = engine().Find("Ball")->GetComponent<platform::Rigidbody>();
  ASSERT_TRUE(StepsUntilAsleep(*ball));
  Journal().clear();
  engine().Find("Zone")->transform().SetPosition({0, 0, 0});
  Steps(2);
  EXPECT_EQ(Count("zone:Enter(Ball)"), 1);
  EXPECT_EQ(Count("ball:Enter(Zone)"), 1);
}

// A body that falls asleep inside a volume stays inside it, quietly, even while the volume is
// rebuilt around it (made wider); lifted out, it leaves once and was never entered again.
TEST_F(Contacts, ABodyAsleepInAVolumeHearsNothingUntilLiftedOut) {
  LoadSceneText(BallOnFloorScene("0"));
  auto* ball = engine().Find("Ball")->GetComponent<platform::Rigidbody>();
  ASSERT_TRUE(StepsUntilAsleep(*ball));
  EXPECT_EQ(Count("ball:Enter(Zone)"), 1);
  Journal().clear();
  Steps(20);
  engine().Find("Zone")->GetComponent<platform::BoxCollider>()->size = {6, 2, 6};
  Steps(20);
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(ball->IsSleeping());
  ball->velocity = {0, 12, 0};
  Steps(30);
  EXPECT_EQ(Count("zone:Exit(Ball)"), 1);
  EXPECT_EQ(Count("ball:Exit(Zone)"), 1);
  EXPECT_EQ(Count("ball:End(Floor)"), 1);
  EXPECT_EQ(Count("ball:Enter(Zone)"), 0);
  EXPECT_GT(engine().Find("Ball")->transform().position().y, 4.0f);
}

// A crate asleep on the floor is approached by a kinematic pusher moved by MovePosition 0.01 a
// step, its face from x = -0.4 to 0 in 40 steps against the crate's side at -0.25: the crate
// wakes, both sides hear the meeting in the same step, and the crate is pushed along.
TEST_F(Contacts, AKinematicPusherMeetsAndWakesASleepingBody) {
  LoadSceneText(R"({"objects": [
    {"name": "Floor", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [20, 2, 20]}]},
    {"name": "Pusher", "position": [-0.9, 0.5, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"}, {"type": "ContactLog", "label": "pusher"}]},
    {"name": "Crate", "position": [0, 0.25, 0], "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ContactLog", "label": "crate"}]}]})");
  auto* crate = engine().Find("Crate")->GetComponent<platform::Rigidbody>();
  ASSERT_TRUE(StepsUntilAsleep(*crate));
  Journal().clear();
  auto* pusher = engine().Find("Pusher")->GetComponent<platform::Rigidbody>();
  for (int step = 1; step <= 40; ++step) {
    pusher->MovePosition({-0.9f + 0.01f * static_cast<float>(step), 0.5f, 0.0f});
    Steps(1);
  }
  EXPECT_FALSE(crate->IsSleeping());
  const auto first = std::find(Journal().begin(), Journal().end(), "pusher:Begin(Crate)");
  ASSERT_NE(first, Journal().end());
  ASSERT_NE(first + 1, Journal().end());
  EXPECT_EQ(*(first + 1), "crate:Begin(Pusher)");
  // Its side is within a step and the contact margin (0.02) of the pusher's face at x = 0.
  EXPECT_GT(engine().Find("Crate")->transform().position().x, 0.2f);
}

TEST_F(Contacts, AHandlerThatThrowsIsLoggedAndTheOtherSideStillHears) {
  LoadSceneText(FallScene(true, R"(, "throwOn": "Enter")"));
  Steps(150);
  EXPECT_EQ(Of("ball"), (Lines{"ball:Enter(Zone)", "ball:Stay(Zone)", "ball:Exit(Zone)"}));
  EXPECT_EQ(Count("zone:Exit(Ball)"), 1);
  bool logged = false;
  for (const auto& l : platform::Log::Captured()) logged |= l.text.find("OnTriggerEnter failed: handler failed") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Contacts, TriggerEnterStayExitArriveOnceEachOnBothObjects) {
  LoadSceneText(FallScene(true));
  Steps(150);
  EXPECT_EQ(Of("zone"), (Lines{"zone:Enter(Ball)", "zone:Stay(Ball)", "zone:Exit(Ball)"}));
  EXPECT_EQ(Of("ball"), (Lines{"ball:Enter(Zone)", "ball:Stay(Zone)", "ball:Exit(Zone)"}));
  EXPECT_EQ(Count("zone:Enter(Ball)"), 1);
  EXPECT_EQ(Count("ball:Exit(Zone)"), 1);
  // Both sides hear each report in the same step, before the next report begins.
  ASSERT_GE(Journal().size(), 4u);
  EXPECT_EQ(Journal()[0], "zone:Enter(Ball)");
  EXPECT_EQ(Journal()[1], "ball:Enter(Zone)");
  EXPECT_EQ(Journal()[2], "zone:Stay(Ball)");
  // A trigger pushes nothing: the ball fell straight through.
  EXPECT_LT(engine().Find("Ball")->transform().position().y, -1.0f);
}

TEST_F(Contacts, CollisionBeginStayEndCarryTheOtherSideAndContactPoints) {
  LoadSceneText(FallScene(false));
  Steps(60);
  EXPECT_EQ(Of("zone"), (Lines{"zone:Begin(Ball)", "zone:Stay(Ball)"}));
  EXPECT_EQ(Of("ball"), (Lines{"ball:Begin(Zone)", "ball:Stay(Zone)"}));
  const ContactLog& ball = Log("Ball");
  const ContactLog& zone = Log("Zone");
  auto* ballBody = engine().Find("Ball")->GetComponent<platform::Rigidbody>();
  EXPECT_EQ(zone.last.rigidbody, ballBody);
  EXPECT_EQ(ball.last.rigidbody, nullptr);
  EXPECT_EQ(ball.last.collider, engine().Find("Zone")->GetComponent<platform::Collider>());
  ASSERT_GE(ball.last.contactCount(), 1);
  // The normal points away from the other side; the point is on the block's top face.
  EXPECT_NEAR(ball.last.GetContact(0).normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(zone.last.GetContact(0).normal.y, -1.0f, 1e-3f);
  EXPECT_NEAR(ball.last.GetContact(0).point.y, 1.0f, 0.05f);

  ballBody->velocity = {0, 8, 0};
  Steps(10);
  EXPECT_EQ(Of("zone"), (Lines{"zone:Begin(Ball)", "zone:Stay(Ball)", "zone:End(Ball)"}));
  EXPECT_EQ(Of("ball"), (Lines{"ball:Begin(Zone)", "ball:Stay(Zone)", "ball:End(Zone)"}));
  EXPECT_EQ(ball.last.contactCount(), 0);
}

TEST_F(Contacts, DisablingACollidersInItsOwnReportEndsTheContactOnceForBoth) {
  LoadSceneText(FallScene(true, R"(, "disableColliderOn": "Enter")"));
  Steps(40);
  EXPECT_EQ(Journal(), (Lines{"zone:Enter(Ball)", "ball:Enter(Zone)", "zone:Exit(Ball)", "ball:Exit(Zone)"}));
  // Enabled again while the ball is still inside: a new entry.
  Journal().clear();
  Log("Zone").disableColliderOn.clear();
  engine().Find("Zone")->GetComponent<platform::Collider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(Journal(), (Lines{"zone:Enter(Ball)", "ball:Enter(Zone)"}));
}

TEST_F(Contacts, DeactivatingAnObjectEndsItsContacts) {
  LoadSceneText(FallScene(false));
  Steps(60);
  Journal().clear();
  engine().Find("Ball")->SetActive(false);
  Steps(2);
  // The inactive ball hears nothing; the block hears the end once.
  EXPECT_EQ(Journal(), (Lines{"zone:End(Ball)"}));
}

// Kinds of engine service that nothing has asked for before the contact below.
template <int N>
struct FreshSystem : platform::EngineSystem {
  explicit FreshSystem(platform::Engine&) {}
};

class SystemMaker : public platform::Component {
 public:
  void OnTriggerEnter(platform::Collider&) override {
    platform::Engine& e = *gameObject().engine();
    e.System<FreshSystem<1>>();
    e.System<FreshSystem<2>>();
    e.System<FreshSystem<3>>();
  }
};

TEST_F(Contacts, AReportMayCreateTheFirstSystemOfAKind) {
  LoadSceneText(FallScene(true));
  engine().Find("Zone")->AddComponent<SystemMaker>();
  Steps(60);
  EXPECT_NE(engine().FindSystem<FreshSystem<3>>(), nullptr);
  EXPECT_EQ(Count("zone:Exit(Ball)"), 1);
}

struct DestroyCase {
  const char* name;
  const char* zoneExtra;
  const char* ballExtra;
};

TEST_F(Contacts, DestroyingAnObjectFromAReportIsSafeAndEndsOnceForTheSurvivor) {
  const DestroyCase cases[] = {
      {"block destroys the ball", R"(, "destroyOtherOn": "Begin")", ""},
      {"ball destroys itself", "", R"(, "destroySelfOn": "Begin")"},
      {"ball destroys the block", "", R"(, "destroyOtherOn": "Begin")"},
  };
  for (const DestroyCase& c : cases) {
    SCOPED_TRACE(c.name);
    Journal().clear();
    LoadSceneText(FallScene(false, c.zoneExtra, c.ballExtra));
    Steps(60);
    const bool ballGone = engine().Find("Ball") == nullptr;
    ASSERT_NE(ballGone, engine().Find("Zone") == nullptr);
    // The destroyed side heard the beginning only; the survivor hears the end exactly once.
    if (ballGone) {
      EXPECT_EQ(Of("ball"), (Lines{"ball:Begin(Zone)"}));
      EXPECT_EQ(Of("zone"), (Lines{"zone:Begin(Ball)", "zone:End(Ball)"}));
    } else {
      EXPECT_EQ(Of("zone"), (Lines{"zone:Begin(Ball)"}));
      EXPECT_EQ(Of("ball"), (Lines{"ball:Begin(Zone)", "ball:End(Zone)"}));
    }
  }
}

// A lift moved by MovePosition takes its trigger along within the step, whether the trigger
// sits on the lift or on a child of it: the ball is met in the step that brings the trigger
// over it (the lift's top at 2.8 against the ball's bottom at 2.75), not one step later.
TEST_F(Contacts, ALiftsTriggersMoveWithItInTheStep) {
  const char* ball = R"({"name": "Ball", "position": [0, 3, 0], "components": [
    {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.25}]})";
  const char* trigger = R"({"type": "BoxCollider", "isTrigger": true}, {"type": "ContactLog", "label": "lift"})";
  const std::string onLift = std::string(R"({"objects": [)") + ball + R"(, {"name": "Lift", "components": [
    {"type": "Rigidbody", "isKinematic": true}, )" + trigger + "]}]}";
  const std::string onChild = std::string(R"({"objects": [)") + ball + R"(, {"name": "Lift", "components": [
    {"type": "Rigidbody", "isKinematic": true}], "children": [{"name": "Top", "components": [)" + trigger + "]}]}]}";
  for (const std::string& scene : {onLift, onChild}) {
    SCOPED_TRACE(scene);
    LoadSceneText(scene);
    Journal().clear();
    auto* lift = engine().Find("Lift")->GetComponent<platform::Rigidbody>();
    int metAt = 0;
    for (int step = 1; step <= 30 && metAt == 0; ++step) {
      lift->MovePosition({0, 0.1f * static_cast<float>(step), 0});
      Steps(1);
      if (Count("lift:Enter(Ball)") == 1) metAt = step;
    }
    EXPECT_EQ(metAt, 23);
  }
}

}  // namespace
