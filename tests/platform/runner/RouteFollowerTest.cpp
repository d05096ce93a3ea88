// The route follower of author runs, on a small scene of its own: a walker that moves the way
// the on-screen stick and the space key tell it, seen by a camera that looks along +X, so the
// stick's up is world +X and its right world -Z.
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneLoader.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runner/Runner.h"
#include "platform/runner/route/Route.h"
#include "platform/ui/Joystick.h"
#include "support/EngineFixture.h"

namespace {

using nlohmann::json;

// Speed 10 at full stick in the camera's frame, a jump of 8 units a second on space.
class Walker : public platform::Component {
 public:
  // Counts presses, not landings or leaps: a second press in the air adds one too. The jump test
  // relies on that to tell a double jump from a single one.
  int jumps = 0;
  void OnPhysicsStep() override {
    auto* body = GetComponent<platform::Rigidbody>();
    platform::Engine& e = platform::Engine::Current();
    platform::Joystick* stick = platform::Joystick::InUse(e);
    // Without a body or a stick in use the step leaves the velocity alone. The camera has no such
    // check, so a scene with this component and a stick needs an object tagged MainCamera.
    if (!body || !stick) return;
    const platform::GameObject* cam = e.FindWithTag("MainCamera");
    const glm::vec3 forward = cam->transform().forward(), right = cam->transform().right();
    const glm::vec2 d = stick->Direction();
    // The camera's axes are flattened to the ground but not made unit length again. Eye has no
    // pitch, so nothing is lost here: stick (0, 1) gives velocity (10, 0, 0) and stick (1, 0)
    // gives (0, 0, -10). A tilted camera would slow the walker.
    const glm::vec3 move = (glm::vec3(forward.x, 0, forward.z) * d.y + glm::vec3(right.x, 0, right.z) * d.x) * 10.0f;
    // The vertical speed is carried over, as overwriting it would cancel gravity and the jump at
    // the next physics step.
    body->velocity = {move.x, body->velocity.y, move.z};
  }
  // There is no check for ground, so a press in mid-air works as the second half of a double jump.
  // The rise is set to 8, not added to, so the second press starts a fresh rise whatever the speed
  // was.
  void OnAfterFrame() override {
    if (!platform::Engine::Current().System<platform::InputSystem>().KeyDown("space")) return;
    ++jumps;
    GetComponent<platform::Rigidbody>()->velocity.y = 8.0f;
  }
};

// Registering the field is what puts it in the dump, where the jump test reads it.
PLATFORM_REGISTER_COMPONENT(Walker) { type.Field("jumps", &Walker::jumps); }

// The tests' numbers come from this layout. The floor's top is at y = 0 (-1 plus half of 2), so a
// sphere of radius 0.5 rests at y = 0.5. The wall spans x from -20 to 20 with its near face at z =
// 9.5. The pool lies below the floor with its top at y = -18, and is a trigger. Renaming the
// stick's children breaks the joystick's refs, which are paths.
const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -1, 0], "scale": [100, 2, 100],
   "components": [{"type": "BoxCollider"}]},
  {"name": "Wall", "position": [0, 2, 10], "scale": [40, 4, 1], "components": [{"type": "BoxCollider"}]},
  {"name": "Pool", "position": [0, -20, 0], "scale": [50, 4, 50],
   "components": [{"type": "BoxCollider", "isTrigger": true}]},
  {"name": "Walker", "position": [0, 0.5, 0],
   "components": [{"type": "Rigidbody", "freezeRotation": true}, {"type": "SphereCollider", "radius": 0.5},
                  {"type": "Walker"}]},
  {"name": "Eye", "tag": "MainCamera", "position": [-20, 5, 0], "rotation": [0, 90, 0]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [
       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 300]},
       {"type": "FixedJoystick", "background": {"ref": "Canvas/Stick/Back", "component": "UIRect"},
        "handle": {"ref": "Canvas/Stick/Back/Handle", "component": "UIRect"}}],
     "children": [{"name": "Back", "components": [{"type": "UIRect", "sizeDelta": [300, 300]}, {"type": "Image"}],
                   "children": [{"name": "Handle", "components": [{"type": "UIRect", "sizeDelta": [100, 100]}]}]}]}]}]})";

class RouteFollowerTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Log::SetEcho(false); }

  // Runs the scene with the route (its walker, stick and watch settings added) from 0.2 s on,
  // and returns the exit dump.
  static json Route(json points) {
    // The stick's speed of 10 must match the Walker's speed at full stick, or the follower would
    // push it too far or too little. The route asks for 8, which leaves some stick in reserve. A
    // single string in braces becomes a JSON list, so watch is ["Pool"].
    return {{"character", "Walker"}, {"stick", {{"speed", 10}, {"norm", "length"}}}, {"speed", 8},
            {"watch", {"Pool"}}, {"timeout", 3}, {"points", std::move(points)}};
  }
  json Follow(json points, double seconds, double frameDt = 1.0 / 60.0, json extra = json::array()) {
    // The doubled braces make a list holding one command object. Extra commands may carry an
    // earlier time than the route although they are appended after it, since a script is put in
    // time order when loaded.
    json script = json::array({{{"at", 0.2}, {"route", Route(std::move(points))}}});
    for (auto& c : extra) script.push_back(c);
    return Run(script, seconds, frameDt);
  }
  json Run(const json& script, double seconds, double frameDt = 1.0 / 60.0) {
    platform::RunnerOptions o;
    o.headless = true;
    o.assetsDir = temp.path();
    o.dataDir = temp.path() / "data";
    o.sceneFile = temp.Write("scene.json", kScene);
    o.script = temp.Write("script.json", script.dump());
    o.dump = temp.path() / "dump.jsonl";
    o.seconds = seconds;
    o.frameDt = frameDt;
    platform::RunSession session(o);
    // A status other than 0 fails the test here but does not stop it, so the dump is still read
    // and its log can help explain the failure.
    EXPECT_EQ(platform::RunHeadless(session), 0);
    std::ifstream in(o.dump);
    json last;
    // Each dump is one line and the exit dump is the last, so earlier lines are simply
    // overwritten. With no line at all the result is null. The session is still alive at this
    // point, so the dump has to be on disk by the time RunHeadless returns.
    for (std::string line; std::getline(in, line);) last = json::parse(line);
    return last;
  }
  // The result points into the dump passed in, so that dump must outlive it. Inside the fixture
  // this name hides the component class of the same name.
  static const json& Walker(const json& dump) {
    for (const auto& o : dump["objects"]) {
      if (o["name"] == "Walker") return o;
    }
    throw std::runtime_error("no walker");
  }
  // Both the level and a part of the text must match in the same log entry.
  static bool Logged(const json& dump, const std::string& level, const std::string& part) {
    for (const auto& l : dump["log"]) {
      if (l["level"] == level && l["text"].get<std::string>().find(part) != std::string::npos) return true;
    }
    return false;
  }
  testsupport::TempDir temp;
};

TEST_F(RouteFollowerTest, SteersThroughThePointsWithTheStickAsTheCameraSeesIt) {
  // Two frame times, so that steering and arrival do not hang on one step size. The legs are 6, 5
  // and 6 units, a little over 2 s at speed 8; with the wait and the start at 0.2 s that fits well
  // within the 6 s run.
  for (const double dt : {1.0 / 60.0, 1.0 / 30.0}) {
    const json dump = Follow(json::parse(R"([{"to": [6, 0.5, 0]}, {"to": [6, 0.5, -5], "wait": 1}, {"to": [0, 0.5, -5]}])"),
                             6.0, dt);
    const json& route = dump["route"];
    EXPECT_EQ(route["state"], "done") << "frame time " << dt << ": " << route.dump();
    // This one must stop the test, as the three times are read by index below.
    ASSERT_EQ(route["reached"].size(), 3u);
    // Stopped within the arrival circle of the last point.
    const json& p = Walker(dump)["position"];
    EXPECT_NEAR(p[0].get<double>(), 0.0, 0.75);
    EXPECT_NEAR(p[2].get<double>(), -5.0, 0.75);
    // 6 units at 8 a second take most of a second; the wait holds a whole second.
    const double first = route["reached"][0], second = route["reached"][1], third = route["reached"][2];
    EXPECT_GT(first, 0.2 + 0.7);
    // A point's time is taken on arrival, before its wait. The gap therefore holds the 1 s wait
    // and the 6 unit leg of about 0.75 s; timed after the wait, it would be the leg alone and fall
    // short of 1.5.
    EXPECT_GT(third - second, 1.0 + 0.5);
    EXPECT_FALSE(Logged(dump, "error", "Route"));
  }
}

TEST_F(RouteFollowerTest, JumpMarksPressTheJumpKeyOnceOrTwice) {
  // The second press of a double jump comes when the first has stopped rising.
  const json dump = Follow(json::parse(R"([{"to": [3, 0.5, 0], "jump": 1}, {"to": [6, 0.5, 0], "jump": 2},
                                          {"to": [6, 0.5, 3]}])"),
                           7.0);
  EXPECT_EQ(dump["route"]["state"], "done") << dump["route"].dump();
  for (const auto& c : Walker(dump)["components"]) {
    if (c["type"] == "Walker") {
      // One press for the first point and two for the second; the third point asks for none.
      EXPECT_EQ(c["jumps"], 3);
    }
  }
}

TEST_F(RouteFollowerTest, AStartLaterByAFewFramesStillArrives) {
  const json points = json::parse(R"([{"to": [4, 0.5, 4], "jump": 1}, {"to": [-2, 0.5, 4], "wait": 0.5}, {"to": [0, 0.5, 0]}])");
  const json dump = Follow(points, 5.0, 1.0 / 60.0, json::parse(R"([{"at": 0.0, "stick": [0, 0]}])"));
  EXPECT_EQ(dump["route"]["state"], "done");
  // The route starts at 0.2 s in both runs. Here the stick is also centred at 0.25 s, about three
  // frames into the first leg, and the follower has to steer on from that and still finish.
  const json late = Follow(points, 5.0, 1.0 / 60.0, json::parse(R"([{"at": 0.25, "stick": [0, 0]}])"));
  EXPECT_EQ(late["route"]["state"], "done");
}

TEST_F(RouteFollowerTest, APointBehindAWallIsReportedWhereTheCharacterGotStuck) {
  const json dump = Follow(json::parse(R"([{"to": [0, 0.5, 4]}, {"to": [0, 0.5, 14], "note": "behind the wall"}])"), 6.0);
  const json& route = dump["route"];
  EXPECT_EQ(route["state"], "stuck");
  // Points are counted from 0, so this is the second one, beyond the wall.
  EXPECT_EQ(route["point"], 1);
  const json& stuck = route["stuck"];
  EXPECT_EQ(stuck["point"], 1);
  EXPECT_EQ(stuck["note"], "behind the wall");
  EXPECT_EQ(stuck["to"], json({0.0, 0.5, 14.0}));
  // Against the wall's near face (z = 9.5), a radius away.
  EXPECT_NEAR(stuck["position"][2].get<double>(), 9.0, 0.1);
  // The start at 0.2 s, about 0.6 s for the first 4 units, then the route's timeout of 3 s,
  // counted from the arrival at point 0 and not from touching the wall.
  EXPECT_NEAR(stuck["time"].get<double>(), 0.2 + 0.6 + 3.0, 0.5);
  EXPECT_TRUE(Logged(dump, "error", "stuck at point 1 (behind the wall)"));
  // The message gives two decimals, so this holds the resting place more tightly than the 0.1
  // allowed above.
  EXPECT_TRUE(Logged(dump, "error", "the character is at (0.00, 0.50, 9.00)")) << dump["log"].dump();
}

TEST_F(RouteFollowerTest, ACharacterPutElsewhereEndsTheRoute) {
  // At 1.0 s the walker has passed the first point and is some 2 units along the second leg, so
  // the move is over 30 units at once. The floor reaches x = -50, so it does not fall. The run
  // ends at 3 s, before the second leg's 3 s timeout could be the cause.
  const json dump = Follow(json::parse(R"([{"to": [0, 0.5, 4]}, {"to": [8, 0.5, 4]}])"), 3.0, 1.0 / 60.0,
                           json::parse(R"([{"at": 1.0, "place": {"ref": "Walker", "position": [-30, 0.5, 0]}}])"));
  EXPECT_EQ(dump["route"]["state"], "stuck");
  EXPECT_NE(dump["route"]["stuck"]["why"].get<std::string>().find("in one frame"), std::string::npos);
}

TEST_F(RouteFollowerTest, TheClosestApproachOfAWatchedObjectIsKept) {
  // The pool's top is at -18: the walker's centre stands 18.5 above it and never comes closer.
  const json dump = Follow(json::parse(R"([{"to": [5, 0.5, 0]}])"), 2.0);
  const json& pool = dump["route"]["closest"]["Pool"];
  // Measured to the nearest point of the pool's box, 0.5 + 18, and not to its centre, which would
  // give 20.5. The whole walk from x = 0 to 5 is above the pool, so the distance stays the same.
  EXPECT_NEAR(pool["distance"].get<double>(), 18.5, 0.05);
  EXPECT_EQ(pool["point"], 0);
}

TEST(RouteCheckTest, EveryFieldIsCheckedAndTheFaultNamed) {
  // Each text has one fault, paired with the part of the message that must name the field by its
  // path, list index included.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"points": []})", "points: takes a list of at least one point"},
      {R"({"character": "C"})", "points: is missing"},
      {R"({"points": [{"to": [1, 2]}]})", "points[0].to: takes [x, y, z]"},
      {R"({"points": [{"to": [1, 2, 3]}, {"to": [1, 2, 3], "jump": 4}]})", "points[1].jump: takes 1 (jump), 2 (double jump) or 3"},
      {R"({"points": [{"to": [1, 2, 3], "wait": -1}]})", "points[0].wait: takes the seconds"},
      {R"({"points": [{"to": [1, 2, 3], "wait": {"ref": "Lift"}}]})", "points[0].wait.near: is missing"},
      {R"({"points": [{"to": [1, 2, 3], "wait": 1, "pass": true}]})", "points[0].wait: a point passed through"},
      {R"({"points": [{"to": [1, 2, 3], "fly": true}]})", "points[0].fly: unknown key"},
      {R"({"speed": 0, "points": [{"to": [1, 2, 3]}]})", "speed: takes a number from"},
      {R"({"stick": {"deadZone": 0.5, "full": 0.4}, "points": [{"to": [1, 2, 3]}]})", "stick.full: must be above"},
      {R"({"jumpKey": "hop", "points": [{"to": [1, 2, 3]}]})", "jumpKey: takes a key name"},
      {R"({"watch": [""], "points": [{"to": [1, 2, 3]}]})", "watch[0]: takes an object path"},
  };
  for (const auto& [text, expected] : cases) {
    const std::string why = platform::Route::Check(json::parse(text));
    EXPECT_NE(why.find(expected), std::string::npos) << text << " gave: " << why;
  }
  // An empty string means no fault. No character is given here: Check lets that pass, while Parse
  // refuses it below.
  EXPECT_EQ(platform::Route::Check(json::parse(R"({"points": [{"to": [1, 2, 3], "jump": 2}]})")), "");
  // The character may come from the game's settings, but must come from somewhere.
  EXPECT_THROW(platform::Route::Parse(json::parse(R"({"points": [{"to": [1, 2, 3]}]})")), platform::RouteError);
  // The second argument fills in what the route leaves out. The route's own speed of 12 beats the
  // 20 of the settings, while character and watch come from them.
  const auto r = platform::Route::Parse(json::parse(R"({"speed": 12, "points": [{"to": [1, 2, 3]}]})"),
                                        json::parse(R"({"character": "Hero", "speed": 20, "watch": ["Sea"]})"));
  EXPECT_EQ(r.character, "Hero");
  EXPECT_EQ(r.speed, 12.0f);
  EXPECT_EQ(r.watch, std::vector<std::string>{"Sea"});
}

// A route is a file inside the data folder in use. A name that leads out (absolute, or climbing
// with "..") is refused as the script is read, by that name; a link inside the folder to a route
// elsewhere is refused when the command runs. The file outside is never read, let alone followed.
TEST_F(RouteFollowerTest, ARouteOutsideTheDataFolderIsRefusedByName) {
  // An absolute path, a plain climb, and a climb hidden behind a folder name: the last goes down
  // one level and up two, ending outside.
  for (const std::string name : {"/etc/passwd", "../..", "courses/../../secret.route.json"}) {
    platform::RunnerOptions o;
    o.headless = true;
    o.assetsDir = temp.path();
    o.dataDir = temp.path() / "data";
    o.sceneFile = temp.Write("scene.json", kScene);
    o.script = temp.Write("script.json", json::array({{{"at", 0.2}, {"route", name}}}).dump());
    try {
      platform::RunSession session(o);
      ADD_FAILURE() << name << " was taken";
    } catch (const platform::DataError& e) {
      EXPECT_EQ(std::string(e.what()),
                o.script.string() + ": command 0: field 'route': " + name + ": is not a file inside the assets folder");
    }
  }
  testsupport::TempDir elsewhere;
  // The route itself is well formed, so its place is the only ground for refusing it. If it were
  // followed the walker would end near x = 6, which the last check rules out.
  const auto far = elsewhere.Write("Far.route.json", Route(json::parse(R"([{"to": [6, 0.5, 0]}])")).dump());
  std::filesystem::create_directories(temp.path() / "courses");
  // As text the link's name stays inside the folder, so the script loads. Where it leads shows
  // only once the link is resolved.
  std::filesystem::create_symlink(far, temp.path() / "courses/Far.route.json");
  // Run expects status 0, so a command refused during the run is logged and does not end it.
  const json dump = Run(json::array({{{"at", 0.2}, {"route", "courses/Far.route.json"}}}), 3.0);
  EXPECT_TRUE(Logged(dump, "error", "Script command 'route' at 0.200000: courses/Far.route.json: is not a file inside the assets folder"))
      << dump["log"].dump();
  EXPECT_TRUE(dump["route"].is_null()) << dump["route"].dump();
  EXPECT_NEAR(Walker(dump)["position"][0].get<float>(), 0.0f, 0.01f);
}

// `--check` reads the author runs beside the courses, with the game's route settings.
TEST(RouteCheckTest, TheDataCheckReadsEveryRouteFile) {
  testsupport::TempDir assets;
  // Neither course file names a character, so Good passes only because this settings file supplies
  // one.
  assets.Write("settings/route.json", R"({"character": "Hero"})");
  std::filesystem::create_directories(assets.path() / "courses");
  assets.Write("courses/Good.route.json", R"({"points": [{"to": [1, 2, 3], "jump": 1}]})");
  assets.Write("courses/Bad.route.json", R"({"points": [{"to": [1, 2, 3], "jump": 1, "wait": "long"}]})");
  int checked = 0;
  const auto issues = platform::CheckDataDir(assets.path(), &checked);
  // The two route files are counted and the settings file is not.
  EXPECT_EQ(checked, 2);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].file.find("Bad.route.json"), std::string::npos);
  EXPECT_NE(issues[0].message.find("points[0].wait"), std::string::npos) << issues[0].message;
}

TEST(StickResponseTest, TheStickSizeForASpeedFollowsTheResponse) {
  // Speeds between zero and 50 map evenly onto stick sizes from 0.125 to 0.625. Speed 25 is half
  // way: 0.125 + 0.5 * 0.5 = 0.375. Zero gives 0 and not 0.125, so a stopped character has a
  // centred stick, and a speed above 50 is held at 0.625.
  platform::StickResponse s{0.125f, 0.625f, 50.0f, true};
  EXPECT_EQ(s.SizeFor(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(s.SizeFor(25.0f), 0.375f);
  EXPECT_FLOAT_EQ(s.SizeFor(50.0f), 0.625f);
  EXPECT_FLOAT_EQ(s.SizeFor(80.0f), 0.625f);
}

}  // namespace
