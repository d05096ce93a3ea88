// Rigid bodies on the real Bullet world: resting, the force modes, kinematic pushes, transform
// sync in both directions and the fields as the data files and the dump see them.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

using platform::ForceMode;
using platform::Rigidbody;

class Bodies : public testsupport::EngineTest {
 protected:
  void Steps(int n) { Step(n, 0.02); }
  Rigidbody& Body(const char* path) { return *engine().FindByPath(path)->GetComponent<Rigidbody>(); }
  glm::vec3 Position(const char* path) { return engine().FindByPath(path)->transform().position(); }
};

const char* kGround = R"({"name": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";

TEST_F(Bodies, ASphereDroppedOnABoxComesToRestOnIt) {
  LoadSceneText(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Ball", "position": [0, 4, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
  Steps(200);
  // Box top at 0.5, radius 0.5.
  EXPECT_NEAR(Position("Ball").y, 1.0f, 0.02f);
  EXPECT_LT(glm::length(Body("Ball").velocity), 0.05f);
  EXPECT_NEAR(Position("Ball").x, 0.0f, 1e-2f);
}

TEST_F(Bodies, ASleepingBodyFallsWhenWhatItRestsOnGoes) {
  LoadSceneText(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Block", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}]},
    {"name": "Ball", "position": [0, 2, 0], "components": [{"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
  Steps(250);
  ASSERT_TRUE(Body("Ball").IsSleeping());
  engine().Find("Block")->SetActive(false);
  Steps(50);
  EXPECT_NEAR(Position("Ball").y, 1.0f, 0.02f);
}

TEST_F(Bodies, ForceModesChangeVelocityAsTheirDefinitionsSay) {
  struct Case {
    ForceMode mode;
    glm::vec3 v;
    float expectedDvX;
  };
  // Mass 2, one step of 0.02 s.
  const Case cases[] = {
      {ForceMode::Force, {10, 0, 0}, 10 * 0.02f / 2},
      {ForceMode::Impulse, {4, 0, 0}, 4 / 2.0f},
      {ForceMode::VelocityChange, {3, 0, 0}, 3},
      {ForceMode::Acceleration, {5, 0, 0}, 5 * 0.02f},
  };
  LoadSceneText(R"({"objects": [{"name": "B", "components": [
    {"type": "Rigidbody", "mass": 2, "useGravity": false, "velocity": [1, 0, 0]}, {"type": "SphereCollider"}]}]})");
  Rigidbody& b = Body("B");
  Steps(1);
  for (const Case& c : cases) {
    const float before = b.velocity.x;
    b.AddForce(c.v, c.mode);
    // Gathered for the step: the velocity does not show it yet.
    EXPECT_EQ(b.velocity.x, before);
    Steps(1);
    EXPECT_NEAR(b.velocity.x - before, c.expectedDvX, 1e-5f) << static_cast<int>(c.mode);
    // A continuous force acts over that one step only.
    const float after = b.velocity.x;
    Steps(1);
    EXPECT_NEAR(b.velocity.x, after, 1e-6f);
  }
}

TEST_F(Bodies, AFastBodyDoesNotStepThroughAThinPlatform) {
  // 60 units per second covers 1.2 units in a step, six times the platform's thickness.
  LoadSceneText(R"({"objects": [
    {"name": "Thin", "components": [{"type": "BoxCollider", "size": [10, 0.2, 10]}]},
    {"name": "Ball", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "velocity": [0, -60, 0]}, {"type": "SphereCollider", "radius": 0.3}]}]})");
  Steps(100);
  EXPECT_GT(Position("Ball").y, 0.0f);
}

TEST_F(Bodies, GravityComesFromTheSceneAndCanBeSwitchedOffPerBody) {
  LoadSceneText(R"({"settings": {"gravity": [0, -2, 0]}, "objects": [
    {"name": "Falls", "components": [{"type": "Rigidbody"}]},
    {"name": "Floats", "components": [{"type": "Rigidbody", "useGravity": false}]}]})");
  Steps(10);
  EXPECT_NEAR(Body("Falls").velocity.y, -2.0f * 0.2f, 1e-5f);
  EXPECT_EQ(Body("Floats").velocity.y, 0.0f);
  Body("Floats").useGravity = true;
  Steps(1);
  EXPECT_NEAR(Body("Floats").velocity.y, -2.0f * 0.02f, 1e-6f);
}

TEST_F(Bodies, AKinematicBodyIsNoLongerMovedByPhysics) {
  LoadSceneText(R"({"objects": [{"name": "B", "position": [0, 10, 0], "components": [
    {"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})");
  Steps(10);
  Rigidbody& b = Body("B");
  b.isKinematic = true;
  b.velocity = {0, 0, 0};
  const glm::vec3 held = Position("B");
  b.AddForce({0, 100, 0}, ForceMode::Impulse);
  Steps(20);
  EXPECT_EQ(Position("B"), held);
  b.isKinematic = false;
  Steps(10);
  EXPECT_LT(Position("B").y, held.y);
}

TEST_F(Bodies, AKinematicBodyMovedByMovePositionPushesADynamicOne) {
  LoadSceneText(std::string(R"({"objects": [)") + kGround + R"(,
    {"name": "Pusher", "position": [0, 1.5, 0], "components": [
      {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1, 2, 3]}]},
    {"name": "Crate", "position": [1.6, 1.0, 0], "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
  Steps(20);
  Rigidbody& pusher = Body("Pusher");
  for (int i = 0; i < 60; ++i) {
    pusher.MovePosition(pusher.position() + glm::vec3(0.05f, 0, 0));
    Steps(1);
  }
  EXPECT_NEAR(Position("Pusher").x, 3.0f, 1e-4f);
  // Pushed ahead of the pusher's face (at x = 3.5), not through it.
  EXPECT_GT(Position("Crate").x, 3.9f);
}

TEST_F(Bodies, TransformWritesTeleportTheBodyAndKeepItsVelocity) {
  LoadSceneText(R"({"objects": [{"name": "B", "components": [
    {"type": "Rigidbody", "useGravity": false, "velocity": [0, 0, 1]}, {"type": "SphereCollider"}]}]})");
  Steps(5);
  engine().Find("B")->transform().SetPosition({10, 20, 30});
  Steps(1);
  EXPECT_NEAR(Position("B").x, 10.0f, 1e-5f);
  EXPECT_NEAR(Position("B").y, 20.0f, 1e-5f);
  EXPECT_NEAR(Position("B").z, 30.02f, 1e-4f);
  EXPECT_NEAR(Body("B").velocity.z, 1.0f, 1e-6f);
}

// Placed directly, as the shuttle platforms move, or moved through the physics world: either
// way the child travels with its parent once, standing on it or held clear of it, and turns
// with a turning one.
TEST_F(Bodies, ABodyParentedToAMovingKinematicPlatformTravelsWithIt) {
  enum class How { Placed, MovePosition, MoveRotation };
  struct Case {
    const char* name;
    How how;
    const char* rider;
    glm::vec3 start;  // the rider's place on the platform
  };
  const char* standing = R"({"type": "Rigidbody", "freezeRotation": true})";
  const Case cases[] = {
      {"placed, standing", How::Placed, standing, {0, 1, 0}},
      {"MovePosition, standing", How::MovePosition, standing, {0, 1, 0}},
      {"MovePosition, held clear", How::MovePosition, R"({"type": "Rigidbody", "useGravity": false})", {0, 3, 0}},
      {"MoveRotation, standing off the axis", How::MoveRotation, standing, {1.2f, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto at = [](const glm::vec3& v) {
      return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
    };
    LoadSceneText(std::string(R"({"objects": [
      {"name": "Platform", "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [4, 1, 4]}],
       "children": [{"name": "Rider", "position": )") +
                  at(c.start) + R"(, "components": [)" + c.rider + R"(, {"type": "SphereCollider"}]}]}]})");
    Steps(20);
    platform::Transform& platform = engine().Find("Platform")->transform();
    Rigidbody& body = Body("Platform");
    const glm::vec3 step(0.04f, 0.02f, 0);
    const glm::quat turn = glm::angleAxis(glm::radians(1.8f), glm::vec3(0, 1, 0));
    for (int i = 0; i < 50; ++i) {
      if (c.how == How::Placed) platform.Translate(step);
      if (c.how == How::MovePosition) body.MovePosition(body.position() + step);
      if (c.how == How::MoveRotation) body.MoveRotation(body.rotation() * turn);
      Steps(1);
    }
    // Where the platform has taken the rider's starting place.
    const glm::vec3 expected = platform.TransformPoint(c.start);
    EXPECT_NEAR(glm::distance(Position("Platform/Rider"), expected), 0.0f, 0.05f);
    // Its own velocity, on the platform, not the platform's.
    EXPECT_NEAR(glm::length(Body("Platform/Rider").velocity), 0.0f, 0.05f);
  }
}

// A rider parented to a platform turning for a long time, standing still on it as a steered
// character does (its own sideways velocity put back to zero every step): it keeps its place in
// the platform's frame, neither slid outward by friction nor left behind.
TEST_F(Bodies, ABodyParentedToATurningPlatformKeepsItsPlaceOnItForLong) {
  struct Case {
    const char* name;
    glm::vec3 axis;
    float degreesPerStep;
    glm::vec3 step;  // the platform's own travel each step
  };
  const Case cases[] = {
      {"turning on the spot", {0, 1, 0}, 0.4f, {0, 0, 0}},
      {"turning fast", {0, 1, 0}, 1.6f, {0, 0, 0}},
      {"turning backwards while travelling", {0, -1, 0}, 0.8f, {0.05f, 0, 0.02f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadSceneText(R"({"objects": [
      {"name": "Platform", "components": [
        {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [16, 1, 16]}],
       "children": [{"name": "Rider", "position": [6, 1, 0.5], "components": [
         {"type": "Rigidbody", "freezeRotation": true}, {"type": "SphereCollider", "radius": 0.5}]}]}]})");
    Steps(20);
    platform::Transform& platform = engine().Find("Platform")->transform();
    Rigidbody& body = Body("Platform");
    Rigidbody& rider = Body("Platform/Rider");
    const glm::vec3 start = engine().FindByPath("Platform/Rider")->transform().localPosition();
    const glm::quat turn = glm::angleAxis(glm::radians(c.degreesPerStep), c.axis);
    float drift = 0.0f;
    for (int i = 0; i < 500; ++i) {
      rider.velocity = {0.0f, rider.velocity.y, 0.0f};
      body.MoveRotation(body.rotation() * turn);
      if (c.step != glm::vec3(0.0f)) body.MovePosition(body.position() + c.step);
      Steps(1);
      drift = std::max(drift, glm::distance(platform.InverseTransformPoint(Position("Platform/Rider")), start));
    }
    EXPECT_LT(drift, 0.01f);
  }
}

// A body in a falling body falls by its own weight, not by its own and its parent's motion.
TEST_F(Bodies, ABodyInsideAFallingBodyFallsAtItsOwnPace) {
  LoadSceneText(R"({"objects": [{"name": "Outer", "components": [{"type": "Rigidbody"}],
    "children": [{"name": "Inner", "position": [5, 0, 0], "components": [
      {"type": "Rigidbody"}, {"type": "SphereCollider"}]}]}]})");
  Steps(50);
  EXPECT_NEAR(Position("Outer").y, Position("Outer/Inner").y, 1e-3f);
  EXPECT_NEAR(Body("Outer/Inner").velocity.y, -9.81f, 0.05f);
}

TEST_F(Bodies, FrozenRotationKeepsTheBodyUpright) {
  LoadSceneText(R"({"objects": [
    {"name": "Free", "components": [{"type": "Rigidbody", "useGravity": false, "angularVelocity": [0, 3, 0]}, {"type": "BoxCollider"}]},
    {"name": "Frozen", "position": [5, 0, 0], "components": [{"type": "Rigidbody", "useGravity": false, "freezeRotation": [false, true, false],
      "angularVelocity": [0, 3, 0]}, {"type": "BoxCollider"}]}]})");
  Steps(10);
  EXPECT_GT(std::abs(engine().Find("Free")->transform().eulerAngles().y), 5.0f);
  EXPECT_EQ(engine().Find("Frozen")->transform().rotation(), glm::quat(1, 0, 0, 0));
}

TEST_F(Bodies, EveryFieldIsReadFromDataAndShownInTheDump) {
  LoadSceneText(R"({"objects": [{"name": "B", "components": [
    {"type": "Rigidbody", "mass": 3, "drag": 0.5, "angularDrag": 0.1, "useGravity": false, "isKinematic": true,
     "freezeRotation": [true, false, true], "velocity": [1, 2, 3], "angularVelocity": [0, 1, 0]},
    {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.3, "height": 1.8, "isTrigger": true}]}]})");
  const auto dump = platform::DescribeComponent(Body("B"));
  EXPECT_EQ(dump["mass"], 3.0);
  EXPECT_EQ(dump["drag"], 0.5);
  EXPECT_EQ(dump["useGravity"], false);
  EXPECT_EQ(dump["isKinematic"], true);
  EXPECT_EQ(dump["freezeRotation"], nlohmann::json({true, false, true}));
  EXPECT_EQ(dump["velocity"], nlohmann::json({1.0, 2.0, 3.0}));
  EXPECT_TRUE(dump.contains("angularDrag") && dump.contains("angularVelocity"));
  const auto capsule = platform::DescribeComponent(*engine().Find("B")->components()[1]);
  EXPECT_EQ(capsule["center"], nlohmann::json({0.0, 1.0, 0.0}));
  EXPECT_EQ(capsule["isTrigger"], true);
  EXPECT_NEAR(capsule["height"].get<double>(), 1.8, 1e-6);

  try {
    LoadSceneText(R"({"objects": [{"name": "B", "components": [{"type": "Rigidbody", "freezeRotation": 3}]}]})");
    ADD_FAILURE() << "a number is not a rotation lock";
  } catch (const platform::DataError& e) {
    EXPECT_NE(std::string(e.what()).find("freezeRotation"), std::string::npos) << e.what();
  }
}

TEST_F(Bodies, TheWorldComesWithTheFirstColliderAndFollowsSceneLoads) {
  EXPECT_EQ(engine().FindSystem<platform::PhysicsWorld>(), nullptr);
  LoadSceneText(R"({"settings": {"gravity": [0, -1, 0]}, "objects": [{"name": "B", "components": [{"type": "Rigidbody"}]}]})");
  auto* world = engine().FindSystem<platform::PhysicsWorld>();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->gravity(), glm::vec3(0, -1, 0));
  LoadSceneText(R"({"settings": {"gravity": [0, -5, 0]}, "objects": []})");
  EXPECT_EQ(world->gravity(), glm::vec3(0, -5, 0));
  EXPECT_EQ(world->objectCount(), 0);
}

}  // namespace

namespace {

// A shape scaled to nothing on one axis has no inside: refused where the file is read, whether
// the zero is the collider's own object's or a parent's.
TEST_F(Bodies, AColliderScaledToZeroIsRefusedWhenTheFileLoads) {
  struct Case {
    const char* scene;
    bool loads;
  };
  const Case cases[] = {
      {R"({"objects": [{"name": "Flat", "scale": [0, 0, 0], "components": [{"type": "BoxCollider"}]}]})", false},
      {R"({"objects": [{"name": "Flat", "scale": [1, 0, 1], "components": [{"type": "SphereCollider"}]}]})", false},
      {R"({"objects": [{"name": "Parent", "scale": [1, 1, 0], "children": [
           {"name": "Flat", "components": [{"type": "CapsuleCollider"}]}]}]})", false},
      // A hidden decoration may be scaled away, and a tiny collider is still a collider.
      {R"({"objects": [{"name": "Flat", "scale": [0, 0, 0]}]})", true},
      {R"({"objects": [{"name": "Flat", "scale": [1e-6, 1, 1], "components": [{"type": "BoxCollider"}]}]})", true},
  };
  for (const Case& c : cases) {
    try {
      platform::LoadSceneData(temp.Write("scaled.json", c.scene), engine().config().assetsDir);
      EXPECT_TRUE(c.loads) << c.scene;
    } catch (const platform::DataError& e) {
      EXPECT_FALSE(c.loads) << c.scene << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find("Flat'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("zero scale"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
