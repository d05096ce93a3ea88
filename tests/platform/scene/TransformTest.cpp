// Placement: world and local poses, re-parenting that keeps the world pose, Euler angles and the
// handedness the gameplay formulas rely on.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/Engine.h"
#include "platform/scene/Euler.h"
#include "support/EngineFixture.h"

namespace {

using glm::vec3;

// Compares each component within eps and prints both vectors, since the check itself yields only
// true or false.
void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-4f) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, eps))) << a.x << "," << a.y << "," << a.z << " vs " << b.x << ","
                                                       << b.y << "," << b.z;
}

class Transforms : public testsupport::EngineTest {};

// A yaw of 90 degrees takes +Z to +X and +X to -Z, while the Y axis stays put.
TEST_F(Transforms, LookingAlongPlusXHasRightTowardsMinusZ) {
  auto& cam = engine().CreateObject("cam").transform();
  cam.SetEulerAngles({0, 90, 0});
  ExpectNear(cam.forward(), {1, 0, 0});
  ExpectNear(cam.right(), {0, 0, -1});
  ExpectNear(cam.up(), {0, 1, 0});
}

// From every side, and from straight above or below where the up hint gives no roll, +Z ends
// up pointing at the target and the rotation stays a rotation.
TEST_F(Transforms, LookAtPointsForwardAtTheTargetFromAnySide) {
  auto& t = engine().CreateObject("sign").transform();
  t.SetPosition({2, 1, -3});
  for (vec3 offset : {vec3(0, 0, 10), vec3(0, 0, -10), vec3(10, 0, 0), vec3(-10, 0, 0), vec3(3, 4, -5),
                      vec3(0, 10, 0), vec3(0, -10, 0), vec3(0, 10, 1e-7f)}) {
    t.LookAt(t.position() + offset);
    ExpectNear(t.forward(), glm::normalize(offset));
    EXPECT_NEAR(glm::length(t.rotation()), 1.0f, 1e-5f);
    // Only level directions keep up at world +Y; a target above or below tilts it.
    if (std::abs(offset.y) < 1.0f) ExpectNear(t.up(), {0, 1, 0});
  }
  // Nothing to face: the rotation is kept.
  const glm::quat before = t.rotation();
  // The direction is zero here, so the old rotation must survive exactly, without a tolerance.
  t.LookAt(t.position());
  EXPECT_EQ(t.rotation(), before);
  EXPECT_EQ(platform::LookRotation(vec3(0.0f)), glm::quat(1, 0, 0, 0));
}

TEST_F(Transforms, EulerAnglesRoundTrip) {
  for (vec3 e : {vec3(10, 20, 30), vec3(0, 270, 0), vec3(45, 0, 0), vec3(300, 15, 200), vec3(0, 0, 0), vec3(90, 30, 0), vec3(270, 0, 10)}) {
    // Rotations are compared instead of angles, because several triples can describe one rotation:
    // at X = 90 the Y and Z turns share an axis.
    const vec3 back = platform::QuatToEuler(platform::EulerToQuat(e));
    const glm::quat a = platform::EulerToQuat(e), b = platform::EulerToQuat(back);
    // A quaternion and its negative are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
  }
  // Z first, then X, then Y: rolling then yawing.
  const glm::quat q = platform::EulerToQuat({0, 90, 90});
  // The roll takes +X to +Y, which the yaw leaves alone. Yaw first would send +X to -Z, where the
  // roll could not move it.
  ExpectNear(q * vec3(1, 0, 0), {0, 1, 0});
}

// Built from the half angles: the same rotation, with a sign that follows the angles.
TEST_F(Transforms, EulerTurnsKeepTheSignOfTheirAngles) {
  const struct {
    vec3 degrees;
    glm::quat q;  // w, x, y, z
  } rows[] = {
      {{0, 100, 0}, {0.642788f, 0, 0.766044f, 0}},
      {{0, -100, 0}, {0.642788f, 0, -0.766044f, 0}},
      {{0, 260, 0}, {-0.642788f, 0, 0.766044f, 0}},
      {{0, 0, 0}, {1, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.degrees.y);
    const glm::quat q = platform::EulerToQuatByTurns(r.degrees);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], r.q[i], 1e-5f) << i;
  }
  for (vec3 e : {vec3(10, 20, 30), vec3(300, 15, 200), vec3(90, 30, 0)}) {
    EXPECT_NEAR(std::abs(glm::dot(platform::EulerToQuatByTurns(e), platform::EulerToQuat(e))), 1.0f, 1e-5f)
        << e.x << "," << e.y << "," << e.z;
  }
}

TEST_F(Transforms, ReparentingKeepsTheWorldPose) {
  auto& parent = engine().CreateObject("p").transform();
  auto& child = engine().CreateObject("c").transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  child.SetPosition({1, 2, 3});
  // The child's local values must absorb the parent's offset, yaw and scale of 2 for its world
  // position to stay.
  child.SetParent(&parent);
  ExpectNear(child.position(), {1, 2, 3});
  parent.Translate({0, 5, 0});
  // The parent's scale does not multiply its own move: the child rises from 2 to 7.
  ExpectNear(child.position(), {1, 7, 3});
  child.SetParent(nullptr);
  ExpectNear(child.position(), {1, 7, 3});
  // Detaching undoes the parent's scale, so the child is back at 1, not 2 or 0.5.
  ExpectNear(child.localScale(), {1, 1, 1});
  // A cycle is refused.
  child.SetParent(&parent);
  EXPECT_FALSE(parent.SetParent(&child));
}

// The world matrix is kept between reads: every way the pose can change, each read just
// before it, must show in the next read, for the object and its descendants.
TEST_F(Transforms, WorldMatricesFollowEveryChangeAfterBeingRead) {
  auto& top = engine().CreateObject("top").transform();
  auto& mid = engine().CreateObject("mid").transform();
  auto& leaf = engine().CreateObject("leaf").transform();
  mid.SetParent(&top, false);
  leaf.SetParent(&mid, false);
  leaf.SetLocalPosition({1, 0, 0});
  auto at = [&] { return vec3(leaf.localToWorldMatrix() * glm::vec4(0, 0, 0, 1)); };
  ExpectNear(at(), {1, 0, 0});
  top.SetPosition({0, 10, 0});
  ExpectNear(at(), {1, 10, 0});
  mid.SetLocalEulerAngles({0, 90, 0});
  ExpectNear(at(), {0, 10, -1});
  mid.SetLocalScale({3, 3, 3});
  ExpectNear(at(), {0, 10, -3});
  leaf.SetLocalPosition({0, 1, 0});
  ExpectNear(at(), {0, 13, 0});
  mid.SetParent(nullptr, false);
  ExpectNear(at(), {0, 3, 0});
  EXPECT_EQ(mid.localToWorldMatrix(), mid.localToWorldMatrix());
  // Children outliving a parent that is freed (a loader's objects, not a scene's) stand on
  // their own again.
  auto parent = std::make_unique<platform::GameObject>("parent");
  platform::GameObject orphan("orphan");
  parent->transform().SetPosition({5, 0, 0});
  orphan.transform().SetParent(&parent->transform(), false);
  ExpectNear(orphan.transform().position(), {5, 0, 0});
  ExpectNear(vec3(orphan.transform().localToWorldMatrix()[3]), {5, 0, 0});
  parent.reset();
  EXPECT_EQ(orphan.transform().parent(), nullptr);
  ExpectNear(vec3(orphan.transform().localToWorldMatrix()[3]), {0, 0, 0});
}

TEST_F(Transforms, ChildrenKeepTheirOrderAndAnswerPaths) {
  auto& root = engine().CreateObject("root").transform();
  for (const char* n : {"a", "b", "c"}) engine().CreateObject(n).transform().SetParent(&root, false);
  ASSERT_EQ(root.childCount(), 3);
  EXPECT_EQ(root.GetChild(1)->gameObject().name, "b");
  // Child 2 is "c", which gives the path looked up below.
  engine().CreateObject("deep").transform().SetParent(root.GetChild(2), false);
  EXPECT_EQ(root.Find("c/deep")->gameObject().path(), "root/c/deep");
  EXPECT_EQ(root.Find("c/none"), nullptr);
  EXPECT_EQ(&root.RequireChild(0).gameObject(), &root.GetChild(0)->gameObject());
  // GetChild answers null past the end, while RequireChild throws and names the parent and its
  // child count.
  EXPECT_EQ(root.GetChild(3), nullptr);
  try {
    root.RequireChild(3);
    ADD_FAILURE() << "a missing child is an error where it is asked for";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "'root' has no child 3 (it has 3)");
  }
}

TEST_F(Transforms, RefsGoEmptyWhenTheTargetIsDestroyed) {
  auto& o = engine().CreateObject("o");
  platform::Ref<platform::GameObject> ref(&o);
  // Destroy takes effect at the end of a frame, so the reference holds until the step below.
  engine().Destroy(&o);
  EXPECT_TRUE(ref);
  Step(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
}

}  // namespace
