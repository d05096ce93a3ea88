// "stick": [x, y] drives the on-screen joystick in use as a finger at that offset (in radii of the
// stick's background) would; [0, 0] lets go.
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/ValueCodec.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Joystick.h"

namespace platform {
namespace {

std::string CheckStick(const nlohmann::json& body) {
  glm::vec2 v;
  if (!body.is_array() || body.size() != 2 || !detail::FiniteFloat(body[0], v.x) || !detail::FiniteFloat(body[1], v.y)) {
    return "expected [x, y], got " + body.dump();
  }
  return "";
}

std::string Stick(Engine& e, const nlohmann::json& body) {
  if (std::string why = CheckStick(body); !why.empty()) return why;
  Joystick* j = Joystick::InUse(e);
  if (!j) return "no on-screen joystick is showing";
  j->SetScriptedInput({body[0].get<float>(), body[1].get<float>()});
  return "";
}

const bool kRegistered = [] {
  RunnerExtensions::AddScriptCommand("stick", CheckStick, Stick);
  return true;
}();

}  // namespace
}  // namespace platform
