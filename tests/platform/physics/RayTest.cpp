// Ray queries: the closest solid hit, with triggers, the "Ignore Raycast" layer and colliders
// that hold the ray's origin left out; and the query that ignores one body.
#include <gtest/gtest.h>

#include <optional>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

using platform::Physics;
using platform::RaycastHit;

class Rays : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    // Along +Z from the caster: a trigger, a box on "Ignore Raycast", then a wall and a far wall.
    LoadSceneText(R"({"objects": [
      {"name": "Caster", "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider"}]},
      {"name": "Trigger", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "isTrigger": true}]},
      {"name": "Hidden", "layer": "Ignore Raycast", "position": [0, 0, 3], "components": [{"type": "BoxCollider"}]},
      {"name": "Wall", "position": [0, 0, 5], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
      {"name": "Far", "position": [0, 0, 9], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]},
      {"name": "Long", "position": [10, 0, 0], "scale": [1, 1, 4], "components": [{"type": "BoxCollider", "center": [0, 0, 0.5]}]}]})");
    Step(1, 0.02);
  }
  // Both lookups are dereferenced unchecked, so this works only while the scene from SetUp is
  // loaded, with its object "Caster" and that object's Rigidbody.
  platform::Rigidbody& Caster() { return *engine().Find("Caster")->GetComponent<platform::Rigidbody>(); }
};

TEST_F(Rays, TheDefaultQueryReportsTheClosestSolidColliderOutsideTheOrigin) {
  struct Case {
    const char* name;
    glm::vec3 origin;
    glm::vec3 direction;
    float maxDistance;
    std::uint32_t mask;
    std::optional<std::string> hitObject;
    float distance;
  };
  const auto all = platform::Layers::kAll;
  const auto def = platform::Layers::kDefaultRaycastMask;
  // The distances run from the origin to the near face. The wall at z = 5 is 1 thick, so its face
  // is at 4.5; the far wall's is at 8.5, which is 3.5 from an origin at z = 5. The trigger's face
  // at 1.5 would be nearer than any of these, yet no row reports it, not even the one with every
  // layer.
  const Case cases[] = {
      {"from inside the caster's own sphere", {0, 0, 0}, {0, 0, 1}, Physics::kInfinity, def, "Wall", 4.5f},
      {"direction need not be unit length", {0, 0, 0}, {0, 0, 7}, Physics::kInfinity, def, "Wall", 4.5f},
      {"too short to reach the wall", {0, 0, 0}, {0, 0, 1}, 4.0f, def, std::nullopt, 0},
      {"every layer sees the hidden box", {0, 0, 0}, {0, 0, 1}, Physics::kInfinity, all, "Hidden", 2.5f},
      {"from inside the wall, the far wall", {0, 0, 5}, {0, 0, 1}, Physics::kInfinity, def, "Far", 3.5f},
      {"from behind, the caster is in the way", {0, 0, -3}, {0, 0, 1}, Physics::kInfinity, def, "Caster", 2.5f},
      {"pointing away", {0, 0, 0}, {0, 0, -1}, Physics::kInfinity, def, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit hit;
    const bool got = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask);
    EXPECT_EQ(got, c.hitObject.has_value());
    // The overload without a hit must give the same answer for the same ray, range and mask.
    EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.maxDistance, c.mask), got);
    // Rows that expect no hit end here. A wrong answer ends here too, after the failure above is
    // recorded, so the empty optional is not dereferenced below.
    if (!got || !c.hitObject) continue;
    EXPECT_EQ(hit.gameObject()->name, *c.hitObject);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The rows that hit something look along +Z, so the point lies at origin plus distance and the
    // normal faces back along -Z. The row with direction length 7 shows that distance is in world
    // units, not in multiples of the direction.
    EXPECT_NEAR(hit.point.z, c.origin.z + c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
  }
}

TEST_F(Rays, TheIgnoringQueryLooksThroughTheGivenBody) {
  RaycastHit hit;
  // From z = -3 the caster's own sphere is the closest solid, as the second query shows. With that
  // body ignored the ray goes on to the wall, which has no Rigidbody, so the hit's rigidbody is
  // null.
  ASSERT_TRUE(Physics::RaycastIgnoring(Caster(), {0, 0, -3}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Wall");
  EXPECT_EQ(hit.rigidbody, nullptr);
  ASSERT_TRUE(Physics::Raycast({0, 0, -3}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.rigidbody, &Caster());
}

TEST_F(Rays, ColliderChangesByGameCodeAreSeenAtOnce) {
  // No step runs between a change and the query after it, so the query itself has to see the new
  // state. Each change also builds on the one before; moving the wall to z = 20 leaves the far
  // wall closest.
  engine().Find("Wall")->transform().SetPosition({0, 0, 20});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.gameObject()->name, "Far");
  // With the far wall inactive, the ray reaches the wall's near face at 20 - 0.5 = 19.5.
  engine().Find("Far")->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  // Scaled by 3 along z, the wall is 3 thick, so its face comes forward to 20 - 1.5 = 18.5.
  engine().Find("Wall")->transform().SetLocalScale({1, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 18.5f, 1e-3f);
  // Size and scale multiply: 2 * 3 = 6 thick, so the face is at 20 - 3 = 17.
  engine().Find("Wall")->GetComponent<platform::BoxCollider>()->size = {4, 4, 2};
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 17.0f, 1e-3f);
  // Turned into a trigger, the wall is passed over too. Nothing else on the ray counts: the
  // caster's sphere holds the origin, the hidden box is on a masked layer and the far wall is
  // inactive.
  engine().Find("Wall")->GetComponent<platform::BoxCollider>()->isTrigger = true;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

}  // namespace
