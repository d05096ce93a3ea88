#pragma once
// An author run: the points a route follower steers a character to with the stick a player
// has, with marks for jumping and waiting. Level authors write these instead of frame-exact
// stick timings; CI replays them to prove a course can be finished.
//
//   {"character": "PlayerPrefab", "jumpKey": "space",
//    "stick": {"deadZone": 0.125, "full": 0.625, "speed": 50, "norm": "sum"},
//    "speed": 30, "within": 0.75, "height": 2.5, "timeout": 8, "watch": ["Water"],
//    "points": [{"to": [x, y, z]},
//               {"to": [x, y, z], "jump": 1},            jump when setting off (2: double jump)
//               {"to": [x, y, z], "wait": 1.5},          stand still there for 1.5 s
//               {"to": [x, y, z], "press": "return"},    press a key on arrival
//               {"to": [x, y, z], "wait": {"ref": "Course/Lift", "near": [x, y, z], "within": 1,
//                                          "toward": [1, 0, 0]}},
//               {"to": [0, 1, 0], "on": "Course/Lift"},  a point on a moving object
//               {"to": [x, y, z], "pass": true}]}        steer through it, in the air or not
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

namespace platform {

// How the steered character answers the stick: no movement up to `deadZone`, full `speed`
// (world units a second) from `full` on, linear between; the stick's size is the sum of its
// two axes ("sum") or its length ("length").
struct StickResponse {
  float deadZone = 0.0f;
  float full = 1.0f;
  float speed = 10.0f;
  bool sumOfAxes = false;
  // The stick size that gives `wanted` units a second (0 for none).
  float SizeFor(float wanted) const;
};

struct RouteWait {
  float seconds = 0.0f;
  // Or: until the object at `ref` is within `within` of `near` (and, when `toward` is given,
  // moving that way: a swinging piece passes the same place going and coming).
  std::string ref;
  glm::vec3 near{0.0f};
  float within = 1.0f;
  std::optional<glm::vec3> toward;
};

struct RoutePoint {
  glm::vec3 to{0.0f};
  std::string on;  // when set, `to` is an offset from this object's position
  int jumps = 0;   // jumps pressed when setting off toward the point: 0 to 3 (a double jump is 2)
  bool pass = false;
  std::optional<float> speed, within, timeout;
  std::optional<RouteWait> wait;
  std::string press;  // a key pressed once on arrival (a prompt's "continue", say)
  std::string note;  // for the author; shown where the route gets stuck
};

struct Route {
  std::string character;
  std::string jumpKey = "space";
  StickResponse stick;
  float speed = 30.0f;         // top speed of a leg, units a second
  float within = 0.75f;        // a point is reached this close, horizontally
  float height = 2.5f;         // ... and this close in height (unless passed through)
  float timeout = 8.0f;        // seconds a leg may take before the route counts as stuck
  float approach = 8.0f;       // speed per unit of distance left when closing in on a point
  float secondJumpAt = 0.0f;   // a double jump's next press, once the rise has slowed to this
  std::vector<std::string> watch;  // objects whose closest approach to the character is recorded
  std::vector<RoutePoint> points;

  // Reads a route: `defaults` (the game's route settings) first, then `j` over it. Throws
  // RouteError naming the field at fault ("points[3].wait.within: ...").
  static Route Parse(const nlohmann::json& j, const nlohmann::json& defaults = nlohmann::json::object());
  // What is wrong with a route taken on its own (its settings may still supply the character):
  // "" when nothing.
  static std::string Check(const nlohmann::json& j);
};

struct RouteError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace platform
