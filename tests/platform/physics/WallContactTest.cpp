// A body with a slope limit slides along steep surfaces: a wall neither holds it against
// gravity nor brakes it along the wall, however hard it is driven into it, and the lip of a
// ledge it rises past does not throw it upward. Surfaces within the limit keep their friction.
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "ContactLog.h"
#include "Driver.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

std::string Vec(const glm::vec3& v) {
  std::ostringstream s;
  s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
  return s.str();
}

struct Drive {
  glm::vec3 velocity{0.0f};
  bool keepVertical = true;  // leaves the vertical part to gravity and contacts
};

// A ball of radius 0.5, driven at its velocity from the first step on, unless it has no drive.
std::string Ball(const glm::vec3& at, float slopeLimit, const Drive* drive, bool gravity = true) {
  const glm::vec3 v = drive ? drive->velocity : glm::vec3(0.0f);
  std::ostringstream s;
  s << R"({"name": "Ball", "position": )" << Vec(at) << R"(, "components": [
      {"type": "Rigidbody", "freezeRotation": true, "velocity": )" << Vec(v) << R"(, "useGravity": )"
    << (gravity ? "true" : "false") << R"(, "slopeLimit": )" << slopeLimit << R"(},
      {"type": "SphereCollider", "radius": 0.5},)";
  if (drive) {
    s << R"({"type": "Driver", "velocity": )" << Vec(v) << R"(, "keepVertical": )"
      << (drive->keepVertical ? "true" : "false") << "},";
  }
  s << R"({"type": "ContactLog", "label": "ball"}]})";
  return s.str();
}

class WallContacts : public testsupport::EngineTest {
 protected:
  platform::Rigidbody& Body() { return *engine().Find("Ball")->GetComponent<platform::Rigidbody>(); }
  glm::vec3 Position() { return engine().Find("Ball")->transform().position(); }
};

// The wall's face is the plane x = 0, facing +x; the ball starts against it, high in the air.
TEST_F(WallContacts, AWallNeitherHoldsNorBrakesABodyDrivenIntoIt) {
  const struct {
    float slopeLimit;
    glm::vec3 drive;
    float fallSpeed;   // after 0.5 s
    float alongSpeed;  // along the wall, after 0.5 s
  } cases[] = {
      // Without a limit the push into the wall holds the ball by friction.
      {180.0f, {-20.0f, 0.0f, 0.0f}, 0.0f, 0.0f},
      {14.0f, {-20.0f, 0.0f, 0.0f}, 4.905f, 0.0f},
      // A vertical wall is steeper than any limit below 90 degrees.
      {89.0f, {-20.0f, 0.0f, 0.0f}, 4.905f, 0.0f},
      {14.0f, {-8.0f, 0.0f, 40.0f}, 4.905f, 40.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.slopeLimit << ", drive " << Vec(c.drive));
    const Drive drive{c.drive};
    LoadSceneText(R"({"objects": [
      {"name": "Wall", "position": [-1, 20, 0], "components": [{"type": "BoxCollider", "size": [2, 40, 100]}]},)" +
                  Ball({0.5f, 20.0f, 0.0f}, c.slopeLimit, &drive) + "]}");
    Step(25, 0.02);
    EXPECT_NEAR(-Body().velocity.y, c.fallSpeed, 0.01f);
    EXPECT_NEAR(Body().velocity.z, c.alongSpeed, 0.01f);
    EXPECT_NEAR(Position().x, 0.5f, 0.02f) << "kept out of the wall";
  }
}

// The ledge's top is y = 1 and its face x = 0; the ball's centre starts 0.2 above the lip and
// 0.45 out from it, touching it below the centre, driven at 20 units a second towards the ledge.
// The driver sets the vertical speed too, so one step shows what the lip alone gives.
TEST_F(WallContacts, ALipStopsABodyRisingPastItWithoutThrowingItUp) {
  const struct {
    float slopeLimit;
    float vy;
    float vyAfter;
    bool touching;  // still against the lip after the step
  } cases[] = {
      // Without a limit the push into the lip becomes a throw upward.
      {180.0f, 5.0f, 8.33f, false},
      {14.0f, 5.0f, 5.0f, false},
      {14.0f, 0.5f, 0.5f, true},
      // Falling, the lip catches the ball and rolls it over as it is.
      {14.0f, -5.0f, 3.74f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.slopeLimit << ", vertical speed " << c.vy);
    const Drive drive{{-20.0f, c.vy, 0.0f}, false};
    LoadSceneText(R"({"objects": [
      {"name": "Ledge", "position": [-5, 0, 0], "components": [{"type": "BoxCollider", "size": [10, 2, 40]}]},)" +
                  Ball({0.45f, 1.2f, 0.0f}, c.slopeLimit, &drive, false) + "]}");
    Step(1, 0.02);
    EXPECT_NEAR(Body().velocity.y, c.vyAfter, 0.01f);
    if (!c.touching) continue;
    // The contact is reported as the shapes meet: the lip's own direction, not the one the
    // solver was given.
    const auto& contacts = engine().Find("Ball")->GetComponent<physicstest::ContactLog>()->last.contacts;
    ASSERT_FALSE(contacts.empty());
    EXPECT_NEAR(contacts[0].normal.x, 0.889f, 0.01f);
    EXPECT_NEAR(contacts[0].normal.y, 0.459f, 0.01f);
  }
}

// A ball at rest on a slope: what the friction of a slope within the limit holds stays, and a
// steeper slope lets it slide, with the limit or without.
TEST_F(WallContacts, ASlopeWithinTheLimitKeepsItsFriction) {
  const struct {
    float slopeLimit;
    float slopeDegrees;
    bool slides;
  } cases[] = {{14.0f, 10.0f, false}, {180.0f, 10.0f, false}, {14.0f, 20.0f, true}, {180.0f, 20.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "limit " << c.slopeLimit << ", slope " << c.slopeDegrees);
    const float lift = 0.5f / std::cos(c.slopeDegrees * 0.01745329f) + 0.5f;
    LoadSceneText(R"({"objects": [
      {"name": "Slope", "rotation": [0, 0, )" + std::to_string(c.slopeDegrees) +
                  R"(], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},)" +
                  Ball({0.0f, lift, 0.0f}, c.slopeLimit, nullptr) + "]}");
    Step(10, 0.02);
    const glm::vec3 settled = Position();
    Step(50, 0.02);
    EXPECT_EQ(glm::distance(Position(), settled) > 0.5f, c.slides) << glm::distance(Position(), settled);
  }
}

}  // namespace
