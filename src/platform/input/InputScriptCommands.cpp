// The runner's input commands: each feeds the input system the way a player's device would.
//   "key": "space"                       the key goes down in the next frame, up in the one after
//   "key": {"hold": "d"} / {"release": "d"}  the key goes down (or up) in the next frame and stays
//   "tap": [x, y]                        a press and release (screen pixels, origin bottom left)
//   "drag": [[x0, y0], [x1, y1], s]      press, move over s seconds, release
//   "gamepad": {"connected": true, "leftStick": [x, y], "rightStick": [x, y], "leftTrigger": v,
//               "rightTrigger": v, "press": "buttonSouth", "hold": "buttonWest", "release": "buttonWest"}
//   "touch": {"finger": n, "phase": "down" | "move" | "up", "pos": [x, y]}
//                                        a real SDL finger event (screen pixels); fingers apart
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/ValueCodec.h"
#include "platform/input/InputSystem.h"
#include "platform/runner/Runner.h"

namespace platform {
namespace {

using nlohmann::json;

bool ReadPoint(const json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !detail::FiniteFloat(j[0], out.x) || !detail::FiniteFloat(j[1], out.y)) {
    return false;
  }
  return true;
}

// Each command is checked whole as the script is read; the run then only carries it out.
bool IsKey(const json& name) { return name.is_string() && InputSystem::IsKeyName(name.get<std::string>()); }

// {"hold": "d"} keeps the key down until {"release": "d"}; the name of the key, or null.
const json* HeldKey(const json& body, bool& hold) {
  if (!body.is_object() || body.size() != 1) return nullptr;
  hold = body.contains("hold");
  const auto it = body.find(hold ? "hold" : "release");
  return it != body.end() && IsKey(*it) ? &*it : nullptr;
}

std::string CheckKey(const json& body) {
  bool hold = false;
  if (IsKey(body) || HeldKey(body, hold)) return "";
  return "expected a key name such as \"space\", or {\"hold\": name} / {\"release\": name}, got " + body.dump();
}

std::string Key(Engine& e, const json& body) {
  bool hold = false;
  if (const json* name = HeldKey(body, hold)) {
    e.System<InputSystem>().SimulateKey(name->get<std::string>(), hold);
  } else {
    e.System<InputSystem>().SimulateKeyPress(body.get<std::string>());
  }
  return "";
}

std::string CheckTap(const json& body) {
  glm::vec2 p;
  return ReadPoint(body, p) ? "" : "expected [x, y], got " + body.dump();
}

std::string Tap(Engine& e, const json& body) {
  glm::vec2 p;
  ReadPoint(body, p);
  e.System<InputSystem>().SimulateTap(p);
  return "";
}

std::string CheckDrag(const json& body) {
  glm::vec2 from, to;
  float seconds = 0.0f;
  if (!body.is_array() || body.size() != 3 || !ReadPoint(body[0], from) || !ReadPoint(body[1], to) ||
      !detail::FiniteFloat(body[2], seconds) || seconds < 0.0f) {
    return "expected [[x0, y0], [x1, y1], seconds], got " + body.dump();
  }
  return "";
}

std::string Drag(Engine& e, const json& body) {
  glm::vec2 from, to;
  ReadPoint(body[0], from);
  ReadPoint(body[1], to);
  e.System<InputSystem>().SimulateDrag(from, to, body[2].get<double>());
  return "";
}

std::string CheckPad(const json& body) {
  if (!body.is_object()) return "expected {\"connected\": ..., \"leftStick\": [x, y], \"press\": ...}";
  for (const auto& [key, value] : body.items()) {
    glm::vec2 v;
    float f = 0.0f;
    if (key == "connected") {
      if (!value.is_boolean()) return "\"connected\" takes true or false";
    } else if (key == "leftStick" || key == "rightStick") {
      if (!ReadPoint(value, v)) return "\"" + key + "\" takes [x, y]";
    } else if (key == "leftTrigger" || key == "rightTrigger") {
      if (!detail::FiniteFloat(value, f)) return "\"" + key + "\" takes a number";
    } else if (key == "press" || key == "hold" || key == "release") {
      if (!value.is_string() || !Gamepad::ButtonNamed(value.get<std::string>())) {
        return "\"" + key + "\" takes a button name such as \"buttonSouth\", got " + value.dump();
      }
    } else {
      return "unknown key '" + key + "'";
    }
  }
  return "";
}

std::string Pad(Engine& e, const json& body) {
  InputSystem& input = e.System<InputSystem>();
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

std::optional<InputSystem::FingerPhase> PhaseNamed(const json& name) {
  if (name == "down") return InputSystem::FingerPhase::Down;
  if (name == "move") return InputSystem::FingerPhase::Move;
  if (name == "up") return InputSystem::FingerPhase::Up;
  return std::nullopt;
}

std::string CheckTouch(const json& body) {
  const std::string form = R"(expected {"finger": n, "phase": "down" | "move" | "up", "pos": [x, y]}, got )";
  glm::vec2 p;
  if (!body.is_object() || body.size() != 3 || !body.contains("finger") || !body.contains("phase") ||
      !body.contains("pos")) {
    return form + body.dump();
  }
  if (!body["finger"].is_number_integer() || body["finger"].get<long long>() < 0) {
    return "\"finger\" takes a whole number from 0, got " + body["finger"].dump();
  }
  if (!PhaseNamed(body["phase"])) return "\"phase\" takes \"down\", \"move\" or \"up\", got " + body["phase"].dump();
  if (!ReadPoint(body["pos"], p)) return "\"pos\" takes [x, y], got " + body["pos"].dump();
  return "";
}

std::string Touch(Engine& e, const json& body) {
  glm::vec2 p;
  ReadPoint(body["pos"], p);
  return e.System<InputSystem>().PushFingerEvent(body["finger"].get<long long>(), *PhaseNamed(body["phase"]), p);
}

// A command run without the script's check (a test calling it directly) is checked here.
RunnerExtensions::CommandHandler Checked(RunnerExtensions::CommandCheck check, RunnerExtensions::CommandHandler run) {
  return [check, run](Engine& e, const json& body) {
    const std::string why = check(body);
    return why.empty() ? run(e, body) : why;
  };
}

const bool kRegistered = [] {
  RunnerExtensions::AddScriptCommand("key", CheckKey, Checked(CheckKey, Key));
  RunnerExtensions::AddScriptCommand("tap", CheckTap, Checked(CheckTap, Tap));
  RunnerExtensions::AddScriptCommand("drag", CheckDrag, Checked(CheckDrag, Drag));
  RunnerExtensions::AddScriptCommand("gamepad", CheckPad, Checked(CheckPad, Pad));
  RunnerExtensions::AddScriptCommand("touch", CheckTouch, Checked(CheckTouch, Touch));
  // Input is read from the first frame on, before any component asks for it.
  RunnerExtensions::AddSessionSetup([](Engine& e, const RunnerOptions&) { e.System<InputSystem>(); });
  return true;
}();

}  // namespace
}  // namespace platform
