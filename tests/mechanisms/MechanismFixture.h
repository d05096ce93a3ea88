#pragma once
// The level scene with one of the mechanism courses next to these tests, and what it takes to
// stand, ride and jump on a piece the way a player does: the character's own stick and jump.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "platform/core/Log.h"
#include "platform/ui/Joystick.h"
#include "run/LevelFixture.h"

namespace mechtest {

// One frame of exactly one physics step.
inline constexpr double kStep = 0.02;
// A frame of the game's usual rate, the fixture's Step() without arguments.
inline constexpr double kFrame = 1.0 / 60.0;

class MechanismTest : public gametest::LevelTest {
 protected:
  static std::string CourseText(const std::string& name) {
    std::ifstream in(std::string(TC_TEST_DIR) + "/courses/" + name + ".json");
    if (!in) throw std::runtime_error("no course " + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void StartCourse(const std::string& name) {
    StartLevel(CourseText(name));
    // The character settles on the start platform.
    RunFor(0.5);
  }

  glm::vec3 PlayerPos() { return playerObject().transform().position(); }
  glm::vec3 Pos(const std::string& path) { return Object(path).transform().position(); }
  platform::Transform* Parent() { return playerObject().transform().parent(); }
  void Stick(glm::vec2 v) { player().joystickSelected->SetScriptedInput(v); }

  // Drops the character from `height` above a point, at rest, and lets it land and settle.
  void DropOn(const glm::vec3& top, float height = 2.0f, double settle = 0.5) {
    Place(top + glm::vec3(0.0f, 1.0f + height, 0.0f));
    RunFor(settle);
  }

  // Jumps and follows the flight: how far the character rose above where it took off.
  float JumpHeight(double seconds = 1.2) {
    const float takeOff = PlayerPos().y;
    float apex = takeOff;
    player().Jump();
    const double end = engine().time().realtimeSinceStartup + seconds;
    while (engine().time().realtimeSinceStartup < end) {
      Step();
      apex = std::max(apex, PlayerPos().y);
    }
    return apex - takeOff;
  }

  // Runs frames of `dt` (one physics step each by default) until `done` holds or `frames` have
  // gone; true when it held. Every wait of a test goes through here, so that a piece that never
  // gets there fails the test instead of hanging it.
  template <class Done>
  bool StepUntil(Done done, int frames, double dt = kStep) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      Step(1, dt);
    }
    return done();
  }

  // Error lines logged since the last call.
  static std::vector<std::string> TakeErrors() {
    std::vector<std::string> out;
    for (const auto& line : platform::Log::TakeCaptured()) {
      if (line.level == platform::LogLevel::Error) out.push_back(line.text);
    }
    return out;
  }

  // Runs `seconds` of frames and returns how far the character's position in the piece's own
  // frame strayed from where it was at the start.
  float DriftOn(const std::string& piece, double seconds) {
    const platform::Transform& t = Object(piece).transform();
    const glm::vec3 start = t.InverseTransformPoint(PlayerPos());
    float worst = 0.0f;
    const double end = engine().time().realtimeSinceStartup + seconds;
    while (engine().time().realtimeSinceStartup < end) {
      Step();
      worst = std::max(worst, glm::distance(t.InverseTransformPoint(PlayerPos()), start));
    }
    return worst;
  }
};

}  // namespace mechtest
