// Contacts of bodies in motion: a body driven at a steady velocity, as the character is by its
// stick, crosses a trigger or lands on a floor and slides along it. Whatever its shape, speed and
// direction, the trigger hears one enter and one exit, and the floor one begin followed by a stay
// on every step the body keeps touching it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/geometric.hpp>

#include "ContactLog.h"
#include "Driver.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

using physicstest::Journal;

struct Shape {
  const char* name;
  const char* collider;
};

const Shape kShapes[] = {
    {"sphere", R"({"type": "SphereCollider", "radius": 0.5})"},
    {"box", R"({"type": "BoxCollider", "size": [1, 1, 1]})"},
    {"capsule", R"({"type": "CapsuleCollider", "radius": 0.5, "height": 2})"},
};

std::string Vec(const glm::vec3& v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

std::string Body(const Shape& shape, const glm::vec3& start, const glm::vec3& velocity, bool gravity) {
  return std::string(R"({"name": "Body", "position": )") + Vec(start) + R"(, "components": [
      {"type": "Rigidbody", "useGravity": )" + (gravity ? "true" : "false") +
         R"(, "freezeRotation": true, "velocity": )" + Vec(velocity) + "}, " + shape.collider + R"(,
      {"type": "Driver", "velocity": )" + Vec(velocity) + R"(, "keepVertical": )" + (gravity ? "true" : "false") +
         R"(},
      {"type": "ContactLog", "label": "body"}]})";
}

int Count(const std::string& line) { return static_cast<int>(std::count(Journal().begin(), Journal().end(), line)); }

class MovingContacts : public testsupport::EngineTest {
 protected:
  void SetUp() override { Journal().clear(); }
};

// A 10-unit trigger cube at the origin, crossed straight through its centre from 15 units out.
TEST_F(MovingContacts, ABodyCrossingATriggerAtAnySpeedEntersAndExitsOnce) {
  const glm::vec3 velocities[] = {
      {50, 0, 0},    {0, 0, -50},  {35, 0, 35}, {-50, 0, 0}, {0, -200, 0},
      {0, 60, 0},    {1, 0, 0},    {0, -50, 50}, {120, 0, 0}, {0, -100, 0},
  };
  for (const Shape& shape : kShapes) {
    for (const glm::vec3& v : velocities) {
      SCOPED_TRACE(std::string(shape.name) + " at " + Vec(v));
      const float speed = glm::length(v);
      const glm::vec3 dir = v / speed;
      const float start = speed < 5.0f ? 7.0f : 15.0f;
      LoadSceneText(std::string(R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider", "size": [10, 10, 10], "isTrigger": true},
                                         {"type": "ContactLog", "label": "zone"}]},)") +
                    Body(shape, -dir * start, v, false) + "]}");
      Journal().clear();
      const int steps = static_cast<int>(std::ceil(2.0f * start / (speed * 0.02f))) + 5;
      Step(steps, 0.02);
      EXPECT_EQ(Count("zone:Enter(Body)"), 1);
      EXPECT_EQ(Count("zone:Exit(Body)"), 1);
      EXPECT_EQ(Count("body:Enter(Zone)"), 1);
      EXPECT_EQ(Count("body:Exit(Zone)"), 1);
      // Every step inside was reported: the stays come between the two, with no gap.
      const auto enter = std::find(Journal().begin(), Journal().end(), "zone:Enter(Body)");
      const auto exit = std::find(Journal().begin(), Journal().end(), "zone:Exit(Body)");
      EXPECT_LT(enter, exit);
      const float insideSteps = 10.0f / (speed * 0.02f);
      EXPECT_GE(Count("zone:Stay(Body)"), static_cast<int>(insideSteps) - 2);
    }
  }
}

// A wide floor whose top is at y = 1; the body comes down on it moving sideways and keeps going.
TEST_F(MovingContacts, ABodyLandingWhileMovingTouchesTheFloorOnEveryStepItSlides) {
  const glm::vec3 velocities[] = {{50, 0, 0}, {0, -200, 0}, {35, -20, -35}, {-50, -100, 0}, {0, 0, 50}, {5, -1, 0}};
  for (const Shape& shape : kShapes) {
    for (const glm::vec3& v : velocities) {
      SCOPED_TRACE(std::string(shape.name) + " at " + Vec(v));
      LoadSceneText(std::string(R"({"objects": [
        {"name": "Floor", "components": [{"type": "BoxCollider", "size": [600, 2, 600]},
                                          {"type": "ContactLog", "label": "floor"}]},)") +
                    Body(shape, {0, 6, 0}, v, true) + "]}");
      Journal().clear();
      // Once the body has landed, every step reports the floor contact to both sides.
      int landedAt = -1;
      int gaps = 0;
      for (int step = 0; step < 100; ++step) {
        const std::size_t before = Journal().size();
        Step(1, 0.02);
        const bool touching = Journal().size() > before;
        if (touching && landedAt < 0) landedAt = step;
        if (landedAt >= 0 && !touching) ++gaps;
      }
      EXPECT_GE(landedAt, 0);
      EXPECT_LT(landedAt, 60);
      EXPECT_EQ(gaps, 0);
      EXPECT_EQ(Count("floor:Begin(Body)"), 1);
      EXPECT_EQ(Count("body:Begin(Floor)"), 1);
      EXPECT_EQ(Count("floor:End(Body)"), 0);
      EXPECT_EQ(Count("floor:Stay(Body)"), 99 - landedAt);
      EXPECT_EQ(Count("body:Stay(Floor)"), 99 - landedAt);
      // Resting on the floor's top, not sunk into it or bouncing over it.
      const auto* body = engine().Find("Body");
      EXPECT_LT(body->transform().position().y, 3.2f);
      EXPECT_GT(body->transform().position().y, 1.2f);
    }
  }
}

}  // namespace
