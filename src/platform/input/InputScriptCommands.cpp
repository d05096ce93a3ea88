// The runner's input commands: each feeds the input system the way a player's device would.
//   "key": "space"                       the key goes down in the next frame, up in the one after
//   "tap": [x, y]                        a press and release (screen pixels, origin bottom left)
//   "drag": [[x0, y0], [x1, y1], s]      press, move over s seconds, release
//   "gamepad": {"connected": true, "leftStick": [x, y], "rightStick": [x, y], "leftTrigger": v,
//               "rightTrigger": v, "press": "buttonSouth", "hold": "buttonWest", "release": "buttonWest"}
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/runner/Runner.h"

namespace platform {
namespace {

using nlohmann::json;

bool ReadPoint(const json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

std::string Key(Engine& e, const json& body) {
  if (!body.is_string() || !InputSystem::IsKeyName(body.get<std::string>())) {
    return "expected a key name such as \"space\", got " + body.dump();
  }
  e.System<InputSystem>().SimulateKeyPress(body.get<std::string>());
  return "";
}

std::string Tap(Engine& e, const json& body) {
  glm::vec2 p;
  if (!ReadPoint(body, p)) return "expected [x, y], got " + body.dump();
  e.System<InputSystem>().SimulateTap(p);
  return "";
}

std::string Drag(Engine& e, const json& body) {
  glm::vec2 from, to;
  if (!body.is_array() || body.size() != 3 || !ReadPoint(body[0], from) || !ReadPoint(body[1], to) ||
      !body[2].is_number() || body[2].get<double>() < 0) {
    return "expected [[x0, y0], [x1, y1], seconds], got " + body.dump();
  }
  e.System<InputSystem>().SimulateDrag(from, to, body[2].get<double>());
  return "";
}

std::string Pad(Engine& e, const json& body) {
  if (!body.is_object()) return "expected {\"connected\": ..., \"leftStick\": [x, y], \"press\": ...}";
  InputSystem& input = e.System<InputSystem>();
  // Checked whole first, so a bad command changes nothing.
  for (const auto& [key, value] : body.items()) {
    glm::vec2 v;
    if (key == "connected") {
      if (!value.is_boolean()) return "\"connected\" takes true or false";
    } else if (key == "leftStick" || key == "rightStick") {
      if (!ReadPoint(value, v)) return "\"" + key + "\" takes [x, y]";
    } else if (key == "leftTrigger" || key == "rightTrigger") {
      if (!value.is_number()) return "\"" + key + "\" takes a number";
    } else if (key == "press" || key == "hold" || key == "release") {
      if (!value.is_string() || !Gamepad::ButtonNamed(value.get<std::string>())) {
        return "\"" + key + "\" takes a button name such as \"buttonSouth\", got " + value.dump();
      }
    } else {
      return "unknown key '" + key + "'";
    }
  }
  if (body.contains("connected")) input.SimulateGamepadConnected(body["connected"].get<bool>());
  for (const char* stick : {"leftStick", "rightStick"}) {
    glm::vec2 v;
    if (body.contains(stick) && ReadPoint(body[stick], v)) input.SimulateGamepadStick(stick, v);
  }
  for (const char* trigger : {"leftTrigger", "rightTrigger"}) {
    if (body.contains(trigger)) input.SimulateGamepadTrigger(trigger, body[trigger].get<float>());
  }
  if (body.contains("press")) input.SimulateGamepadPress(body["press"].get<std::string>());
  if (body.contains("hold")) input.SimulateGamepadButton(body["hold"].get<std::string>(), true);
  if (body.contains("release")) input.SimulateGamepadButton(body["release"].get<std::string>(), false);
  return "";
}

const bool kRegistered = [] {
  RunnerExtensions::AddScriptCommand("key", Key);
  RunnerExtensions::AddScriptCommand("tap", Tap);
  RunnerExtensions::AddScriptCommand("drag", Drag);
  RunnerExtensions::AddScriptCommand("gamepad", Pad);
  // Input is read from the first frame on, before any component asks for it.
  RunnerExtensions::AddSessionSetup([](Engine& e, const RunnerOptions&) { e.System<InputSystem>(); });
  return true;
}();

}  // namespace
}  // namespace platform
