// Facing and draw order on the facing course: a sign that faces the camera, watchers that turn
// after their target, and a cut-out moved late in the drawing order on its own.
#include <cmath>

#include <gtest/gtest.h>

#include "MechanismFixture.h"
#include "mechanisms/CutOutQueue.h"
#include "platform/render/MeshRenderer.h"

namespace {

float DegreesBetween(const glm::vec3& a, const glm::vec3& b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

class FacingTest : public mechtest::MechanismTest {
 protected:
  void SetUp() override {
    StartCourse("facing");
    // The camera is placed by hand here, not led by the character.
    follower().SetEnabled(false);
  }
  platform::Transform& camera() { return follower().transform(); }
  platform::Transform& Piece(const std::string& name) { return Object("Facing/" + name).transform(); }
};

TEST_F(FacingTest, SignFacesTheCameraFromAnySide) {
  platform::Transform& sign = Piece("Sign");
  for (const glm::vec3 offset : {glm::vec3(0, 2, 40), glm::vec3(0, 2, -40), glm::vec3(40, 0, 0), glm::vec3(-40, 0, 0),
                                 glm::vec3(25, 30, -25), glm::vec3(0, 40, 0), glm::vec3(0, -40, 0)}) {
    camera().SetPosition(sign.position() + offset);
    Step(1, mechtest::kStep);
    EXPECT_LT(DegreesBetween(sign.forward(), offset), 0.01f) << offset.x << "," << offset.y << "," << offset.z;
    // Upright whenever the camera is not straight above or below.
    if (offset.x != 0 || offset.z != 0) {
      EXPECT_NEAR(sign.right().y, 0.0f, 1e-5f);
    }
  }
}

// The fraction of the remaining angle covered in a frame is frame time × damping (2): 0.2 for a
// tenth of a second, all of it once the frame reaches half a second.
TEST_F(FacingTest, WatcherEasesTowardItsTargetBySpeedTimesFrameTime) {
  platform::Transform& tracker = Piece("Tracker");
  const glm::vec3 toMarker = Pos("Facing/Marker") - tracker.position();
  const struct {
    double frame;
    float timeScale;
    float left;  // of a right angle, degrees
  } cases[] = {{0.1, 1.0f, 72.0f}, {0.245, 2.0f, 1.8f}, {0.25, 2.0f, 0.0f}, {0.3, 3.0f, 0.0f}};
  for (const auto& c : cases) {
    // Turned a right angle away, about the vertical.
    tracker.SetRotation(platform::LookRotation({1, 0, 0}));
    engine().SetTimeScale(c.timeScale);
    Step(1, c.frame);
    EXPECT_NEAR(DegreesBetween(tracker.forward(), toMarker), c.left, 0.02f) << c.frame << " x" << c.timeScale;
  }
  engine().SetTimeScale(1.0f);
  // A still target is settled on and kept.
  RunFor(3.0);
  EXPECT_LT(DegreesBetween(tracker.forward(), toMarker), 0.01f);
}

// Left without a target, the watcher follows the character as it runs past.
TEST_F(FacingTest, WatcherWithoutATargetTrailsTheCharacter) {
  platform::Transform& watcher = Piece("Watcher");
  Place({-10.0f, 1.0f, -12.0f});
  RunFor(4.0);
  EXPECT_LT(DegreesBetween(watcher.forward(), PlayerPos() - watcher.position()), 0.5f);
  Stick({0.0f, 1.0f});
  RunFor(0.3);
  // Running fast along the course, it is caught up with only gradually.
  const float behind = DegreesBetween(watcher.forward(), PlayerPos() - watcher.position());
  EXPECT_GT(behind, 5.0f);
  Stick({0.0f, 0.0f});
  RunFor(4.0);
  EXPECT_LT(DegreesBetween(watcher.forward(), PlayerPos() - watcher.position()), 0.5f);
}

// Two boxes share one material; only the one carrying the component moves to 3800, through a
// copy of its own, and the shared material stays where it was.
TEST_F(FacingTest, CutOutMovesOnlyItsOwnObjectLate) {
  auto& front = On<platform::MeshRenderer>("Facing/Front");
  auto& back = On<platform::MeshRenderer>("Facing/Back");
  ASSERT_EQ(front.sharedMaterialRef(), back.sharedMaterialRef());
  EXPECT_EQ(front.currentMaterial().queue(), 3800);
  EXPECT_EQ(On<game::CutOutQueue>("Facing/Front").queue(), 3800);
  EXPECT_EQ(back.currentMaterial().queue(), 2000);
  EXPECT_EQ(front.sharedMaterial().queue(), 2000);
  EXPECT_EQ(front.currentMaterial().GetColor(), back.currentMaterial().GetColor());
}

}  // namespace
