// The world box around a collider, as the object is placed now: its centre offset and the
// object's scale and rotation, for each kind of shape.
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "support/EngineFixture.h"

namespace {

// Loads one-object scenes, asks the collider for its world box and compares both corners with
// values worked out by hand. A separate test covers the box type itself, with no engine behind it.
class ColliderBounds : public testsupport::EngineTest {};

// The tolerance absorbs rounding from the rotations and the five-decimal 1.41421; `what` names the
// case and corner, since failures are reported from in here.
void ExpectNear(const glm::vec3& got, const glm::vec3& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(ColliderBounds, EachShapeIsBoxedAsPlacedScaledAndTurned) {
  struct Case {
    const char* name;
    // Members only, without outer braces: the loop adds the name before them and the closing
    // brackets after.
    const char* object;  // position, rotation, scale and collider
    glm::vec3 min, max;
  };
  // First case in x: centre 10 + 1 * 2 = 12, half size 1 * 2 / 2 = 1, so 11 to 13. The capsule's
  // height includes its caps: 4 gives 2 either way.
  const Case cases[] = {
      {"box, offset centre and scale", R"("position": [10, 0, 0], "scale": [2, 1, 3],
        "components": [{"type": "BoxCollider", "size": [1, 2, 1], "center": [1, 0, 0]}])",
       {11.0f, -1.0f, -1.5f}, {13.0f, 1.0f, 1.5f}},
      {"box turned a quarter about y: x and z swap", R"("rotation": [0, 90, 0],
        "components": [{"type": "BoxCollider", "size": [4, 2, 1]}])",
       {-0.5f, -1.0f, -2.0f}, {0.5f, 1.0f, 2.0f}},
      {"box turned 45 degrees about z", R"("rotation": [0, 0, 45],
        "components": [{"type": "BoxCollider", "size": [2, 2, 2]}])",
       {-1.41421f, -1.41421f, -1.0f}, {1.41421f, 1.41421f, 1.0f}},
      {"sphere on a stretched object takes the largest axis", R"("position": [0, 5, 0], "scale": [1, 3, 2],
        "components": [{"type": "SphereCollider", "radius": 0.5}])",
       {-1.5f, 3.5f, -1.5f}, {1.5f, 6.5f, 1.5f}},
      {"capsule lying along x", R"("rotation": [0, 0, 90],
        "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 4}])",
       {-2.0f, -0.5f, -0.5f}, {2.0f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    LoadSceneText(std::string(R"({"objects": [{"name": "Piece", )") + c.object + "}]}");
    const platform::Bounds b = engine().Find("Piece")->GetComponent<platform::Collider>()->worldBounds();
    ExpectNear(b.min, c.min, std::string(c.name) + ": min");
    ExpectNear(b.max, c.max, std::string(c.name) + ": max");
  }
}

TEST(Bounds, StartsEmptyAndGrowsAroundWhatItTakesIn) {
  platform::Bounds b;
  EXPECT_TRUE(b.empty());
  EXPECT_FALSE(b.Contains(glm::vec3(0.0f)));
  b.Encapsulate(platform::Bounds::Around({0, 0, 0}, {1, 1, 1}));
  // The second argument is a half size: this box spans 4 to 6 in x and -3 to -1 in y.
  b.Encapsulate(platform::Bounds::Around({5, -2, 0}, {1, 1, 1}));
  EXPECT_EQ(b, (platform::Bounds{{-1, -3, -1}, {6, 1, 1}}));
  // The faces count as inside, even at a corner.
  EXPECT_TRUE(b.Contains({6, 1, 1}));
  EXPECT_FALSE(b.Contains({6.01f, 0, 0}));
}

}  // namespace
