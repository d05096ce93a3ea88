// The rider volume's list of bodies and the way-point mover.
#include <gtest/gtest.h>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/RiderVolume.h"
#include "platform/physics/WaypointMover.h"
#include "platform/runner/Runner.h"
#include "support/EngineFixture.h"
#include "support/FieldCheck.h"

namespace {

// Shares scene stepping, teleporting and reading the rider list between the tests. Riders() needs
// a loaded scene with an object named "Volume" that has a RiderVolume.
class Movers : public testsupport::EngineTest {
 protected:
  // One step is 0.02 s, so 50 steps make a second; the distances expected below rest on this.
  void Steps(int n) { Step(n, 0.02); }
  void Place(const char* name, glm::vec3 p) { engine().Find(name)->transform().SetPosition(p); }
  // Keeps the list's own order and its duplicates, since the tests compare both. An empty entry
  // becomes "<gone>", so a rider left behind after its object went shows up as a mismatch instead
  // of a null dereference.
  std::vector<std::string> Riders() {
    std::vector<std::string> names;
    auto* v = engine().Find("Volume")->GetComponent<platform::RiderVolume>();
    for (int i = 0; i < v->count(); ++i) names.push_back(v->rider(i) ? v->rider(i)->gameObject().name : "<gone>");
    return names;
  }
};

TEST_F(Movers, TheRiderVolumeListsBodiesInTheOrderTheyCameIn) {
  // Bodies float outside the volume at x = 10 until placed inside.
  LoadSceneText(R"({"objects": [
    {"name": "Volume", "components": [{"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": true}, {"type": "RiderVolume"}]},
    {"name": "A", "position": [10, 0, 0], "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]},
    {"name": "B", "position": [10, 0, 5], "components": [{"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.2}]},
    {"name": "Twin", "position": [10, 0, 10], "components": [{"type": "Rigidbody", "useGravity": false},
      {"type": "SphereCollider", "radius": 0.2}, {"type": "BoxCollider", "size": [0.3, 0.3, 0.3]}]},
    {"name": "Static", "position": [10, 0, 15], "components": [{"type": "SphereCollider", "radius": 0.2}]}]})");
  struct Move {
    const char* object;
    glm::vec3 to;
    std::vector<std::string> expected;
  };
  // The rows build on each other: each starts from the list the row before left, so they can't be
  // reordered alone. The last one brings B back behind A, where the second had B first, which
  // shows that a body re-entering joins at the end rather than regaining its old place.
  const Move moves[] = {
      {"B", {1, 0, 0}, {"B"}},
      {"A", {-1, 0, 0}, {"B", "A"}},
      {"Static", {0, 0, 1}, {"B", "A"}},  // no body, not a rider
      {"Twin", {0, 0, -1}, {"B", "A", "Twin", "Twin"}},  // once per collider inside
      {"B", {10, 0, 5}, {"A", "Twin", "Twin"}},
      {"Twin", {10, 0, 10}, {"A"}},
      {"B", {1, 0, 0}, {"A", "B"}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(std::string(m.object) + " moved");
    Place(m.object, m.to);
    // The list is compared only after a physics step has run with the body at its new position.
    Steps(1);
    EXPECT_EQ(Riders(), m.expected);
  }
  // A rider destroyed while inside leaves the list with it.
  platform::Destroy(engine().Find("A"));
  Steps(1);
  // Comparing the whole list also rules out a leftover "<gone>" entry for A.
  EXPECT_EQ(Riders(), std::vector<std::string>{"B"});
}

TEST_F(Movers, TheWaypointMoverTurnsToANewlySetTargetAndCarriesOn) {
  LoadSceneText(R"({"objects": [
    {"name": "W0"}, {"name": "W1", "position": [10, 0, 0]}, {"name": "W2", "position": [0, 0, 10]},
    {"name": "Spiky", "components": [{"type": "WaypointMover", "speed": 5,
      "waypoints": [{"ref": "W0"}, {"ref": "W1"}, {"ref": "W2"}], "targetIndex": 1}]}]})");
  auto& mover = *engine().Find("Spiky")->GetComponent<platform::WaypointMover>();
  platform::Transform& t = engine().Find("Spiky")->transform();
  ASSERT_EQ(mover.Waypoints().size(), 3u);
  EXPECT_EQ(mover.Waypoints()[2].get(), engine().Find("W2"));
  // 20 moving steps × 0.02 s × 5 units a second = 2 units.
  Steps(21);  // the first step comes before its start; then 2 units toward W1
  EXPECT_NEAR(t.position().x, 2.0f, 1e-4f);
  mover.SetTarget(2);
  // One step covers 0.1 units along (-2, 0, 10), to about (1.98, 0, 0.1). Smaller x and positive z
  // together show the turn; carrying on toward W1 would raise x and leave z at 0.
  Steps(1);
  const glm::vec3 p = t.position();
  EXPECT_LT(p.x, 2.0f);
  EXPECT_GT(p.z, 0.0f);
  // Arrives at W2 after |(-2, 0, 10)| / 5 = 2.04 s, then heads on to W0 by itself.
  Steps(110);
  // Arrival falls in about the 102nd of the 111 steps since SetTarget, and the index wraps from
  // the last way point, 2, to 0. The steps left bring z below 10, while x stays 0 because W2 and
  // W0 both lie on that line.
  EXPECT_EQ(mover.targetIndex, 0);
  EXPECT_LT(t.position().z, 10.0f);
  EXPECT_NEAR(t.position().x, 0.0f, 1e-4f);
}

TEST_F(Movers, AKinematicMoverCarriesWhatStandsOnIt) {
  LoadSceneText(R"({"objects": [
    {"name": "End", "position": [4, 0, 0]},
    {"name": "Lift", "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [3, 1, 3]},
      {"type": "WaypointMover", "speed": 2, "loop": false, "waypoints": [{"ref": "End"}]}]},
    {"name": "Box", "position": [0, 1.0, 0], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
  // The 4 units at 2 a second take 2 s, or 100 steps; the other 50 leave time for the late start
  // and for the box to settle.
  Steps(150);
  // The lift must end on its way point almost exactly, whereas the box, moved by friction alone,
  // is allowed 0.3 units of slip.
  EXPECT_NEAR(engine().Find("Lift")->transform().position().x, 4.0f, 1e-4f);
  EXPECT_TRUE(engine().Find("Lift")->GetComponent<platform::WaypointMover>()->arrived());
  // Friction with the moving top took the box along.
  EXPECT_NEAR(engine().Find("Box")->transform().position().x, 4.0f, 0.3f);
}

}  // namespace

namespace {

// A negative speed put the mover at NaN (0 × (−5 / 0) once it stood on a way point); `--check`
// refuses it, naming the file, the object and the field, and refuses nothing of a good file.
TEST(MoverValues, TheDataCheckRefusesANegativeSpeed) {
  testsupport::TempDir temp;
  // Runs the check on the directory as it stands at the call and returns the exit status with the
  // error text. Both captures are ended before it returns, as gtest allows one capture of a stream
  // at a time.
  const auto run = [&] {
    std::vector<std::string> args = {"tideclimb", "--check", temp.path().string()};
    // These pointers reach into the strings of args, so args must be complete before this loop and
    // stay unchanged until the run ends.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = platform::RunFromCommandLine(static_cast<int>(argv.size()), argv.data());
    testing::internal::GetCapturedStdout();
    return std::pair{status, testing::internal::GetCapturedStderr()};
  };
  // Speed 0 is the bound itself and must pass, with status 0 and no error text.
  const auto course = temp.Write("courses/Lift.json", R"({"object": {"name": "Lift", "children": [
      {"name": "Stop"}, {"name": "Car", "components": [{"type": "WaypointMover", "speed": 0,
       "waypoints": [{"ref": "Lift/Stop"}]}]}]}})");
  EXPECT_EQ(run(), std::pair(0, std::string()));
  // Same path as before, so this replaces the good file and `course` still names the one expected
  // in the message.
  temp.Write("courses/Lift.json", R"({"object": {"name": "Lift", "children": [
      {"name": "Stop"}, {"name": "Car", "components": [{"type": "WaypointMover", "speed": -5,
       "waypoints": [{"ref": "Lift/Stop"}]}]}]}})");
  // Comparing the full text means a second complaint, or a different path or wording, fails the
  // test too.
  EXPECT_EQ(run(), std::pair(2, course.string() + ": object 'Lift/Car': field 'WaypointMover.speed': must be 0 or more, got -5\n"));
}

TEST(MoverValues, NegativeSpeedsWaitsMassesAndSizesAreRefused) {
  // Each row gives a value at or just inside the bound, then one beyond it with the message it
  // draws. Mass differs from the rest: 0 itself is refused, so its good value is 0.001. A range
  // with two ends, as slopeLimit has, needs two rows, and for a vector the message starts with the
  // index of the bad element, [1] being y.
  const testsupport::FieldBound rows[] = {
      {"WaypointMover", "waitTime", "0", "-1", "must be 0 or more, got -1"},
      {"WaypointMover", "targetIndex", "0", "-1", "must be 0 or more, got -1"},
      {"Rigidbody", "mass", "0.001", "0", "must be more than 0, got 0"},
      {"Rigidbody", "drag", "0", "-0.1", "must be 0 or more, got -0.1"},
      {"Rigidbody", "angularDrag", "0", "-0.1", "must be 0 or more, got -0.1"},
      {"Rigidbody", "slopeLimit", "180", "180.5", "must be from 0 to 180, got 180.5"},
      {"Rigidbody", "slopeLimit", "0", "-1", "must be from 0 to 180, got -1"},
      {"BoxCollider", "size", "[0, 1, 1]", "[1, -1, 1]", "[1]: must be 0 or more, got -1"},
      {"SphereCollider", "radius", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"CapsuleCollider", "radius", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"CapsuleCollider", "height", "0", "-2", "must be 0 or more, got -2"},
  };
  testsupport::ExpectBounds(rows);
}

}  // namespace
