/*
 * Turns route JSON into a checked Route, or throws a RouteError that names the field at fault.
 * Parse lays the defaults and then the route's own keys over one Route, both through ReadOver,
 * which hands nested objects to ReadStick, ReadPoint and ReadWait. Check runs the same reading
 * without defaults and returns the error as text. A where string travels down the calls and grows
 * on the way, so an error deep inside a point still carries its full path.
 */
#include "platform/runner/route/Route.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/data/ValueCodec.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& field, const std::string& why) { throw RouteError(field + ": " + why); }

// Refuses misspelled keys, which would otherwise leave a default in force unnoticed. An unknown
// "foo" under "stick" is reported as "stick.foo", at the top level as plain "foo".
void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& where) {
  if (!j.is_object()) Fail(where, "takes an object, got " + j.dump());
  for (const auto& [key, value] : j.items()) {
    if (!allowed.count(key)) Fail(where.empty() ? key : where + "." + key, "unknown key");
  }
}

std::string Join(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }

// A finite number in lo..hi, read into `out` when the key is there.
void Number(const json& j, const char* key, float& out, float lo, float hi, const std::string& where) {
  if (!j.contains(key)) return;
  float v = 0.0f;
  if (!detail::FiniteFloat(j[key], v) || v < lo || v > hi) {
    Fail(Join(where, key), "takes a number from " + json(lo).dump() + " to " + json(hi).dump() + ", got " +
                               j[key].dump());
  }
  // Reached only after the range check, so an absent key leaves whatever `out` held before: a
  // struct default or a value from the route settings.
  out = v;
}

// Keeps "not given" apart from a given 0, which a plain float could not.
std::optional<float> OptionalNumber(const json& j, const char* key, float lo, float hi, const std::string& where) {
  if (!j.contains(key)) return std::nullopt;
  float v = 0.0f;
  Number(j, key, v, lo, hi, where);
  return v;
}

// The key must be present: callers test contains() first, because operator[] on a const json does
// not tolerate a missing key.
std::string Text(const json& j, const char* key, const std::string& where) {
  if (!j[key].is_string() || j[key].get<std::string>().empty()) Fail(Join(where, key), "takes a non-empty string");
  return j[key].get<std::string>();
}

glm::vec3 Vector(const json& j, const std::string& where) {
  glm::vec3 v;
  if (!j.is_array() || j.size() != 3 || !detail::FiniteFloat(j[0], v.x) || !detail::FiniteFloat(j[1], v.y) ||
      !detail::FiniteFloat(j[2], v.z)) {
    Fail(where, "takes [x, y, z] numbers, got " + j.dump());
  }
  return v;
}

constexpr float kFar = 100000.0f;

// Takes the response read so far by value and returns it changed, so a route can override one
// stick key and keep the others from the settings.
StickResponse ReadStick(const json& j, StickResponse s) {
  OnlyKeys(j, {"deadZone", "full", "speed", "norm"}, "stick");
  Number(j, "deadZone", s.deadZone, 0.0f, 1.0f, "stick");
  Number(j, "full", s.full, 0.0f, 1.5f, "stick");
  Number(j, "speed", s.speed, 0.001f, kFar, "stick");
  if (j.contains("norm")) {
    if (j["norm"] != "sum" && j["norm"] != "length") Fail("stick.norm", "takes \"sum\" or \"length\"");
    s.sumOfAxes = j["norm"] == "sum";
  }
  // Compares the merged values, whichever source each came from. SizeFor relies on this order for
  // its rising line between the two.
  if (!(s.full > s.deadZone)) Fail("stick.full", "must be above stick.deadZone");
  return s;
}

RouteWait ReadWait(const json& j, const std::string& where) {
  RouteWait w;
  if (j.is_number()) {
    if (!detail::FiniteFloat(j, w.seconds) || w.seconds < 0.0f || w.seconds > 600.0f) {
      Fail(where, "takes the seconds to wait (0 to 600) or {\"ref\", \"near\", \"within\"}, got " + j.dump());
    }
    return w;
  }
  OnlyKeys(j, {"ref", "near", "within", "toward"}, where);
  if (!j.contains("ref")) Fail(where + ".ref", "is missing (or give the seconds to wait)");
  // Text refuses an empty string, so a non-empty ref marks a wait for an object and an empty one a
  // wait in seconds.
  w.ref = Text(j, "ref", where);
  if (!j.contains("near")) Fail(where + ".near", "is missing");
  w.near = Vector(j["near"], where + ".near");
  Number(j, "within", w.within, 0.001f, kFar, where);
  if (j.contains("toward")) w.toward = Vector(j["toward"], where + ".toward");
  return w;
}

RoutePoint ReadPoint(const json& j, const std::string& where) {
  OnlyKeys(j, {"to", "on", "jump", "pass", "speed", "within", "timeout", "wait", "press", "note"}, where);
  RoutePoint p;
  if (!j.contains("to")) Fail(where + ".to", "is missing");
  p.to = Vector(j["to"], where + ".to");
  if (j.contains("on")) p.on = Text(j, "on", where);
  if (j.contains("jump")) {
    if (!j["jump"].is_number_integer() || j["jump"].get<int>() < 0 || j["jump"].get<int>() > 3) {
      Fail(where + ".jump", "takes 1 (jump), 2 (double jump) or 3 (with an extra jump), got " + j["jump"].dump());
    }
    p.jumps = j["jump"].get<int>();
  }
  if (j.contains("pass")) {
    if (!j["pass"].is_boolean()) Fail(where + ".pass", "takes true or false");
    p.pass = j["pass"].get<bool>();
  }
  p.speed = OptionalNumber(j, "speed", 0.0f, kFar, where);
  p.within = OptionalNumber(j, "within", 0.001f, kFar, where);
  p.timeout = OptionalNumber(j, "timeout", 0.001f, 3600.0f, where);
  if (j.contains("wait")) {
    p.wait = ReadWait(j["wait"], where + ".wait");
    // Needs "pass" to be read already, so that block has to stay above this one.
    if (p.pass) Fail(where + ".wait", "a point passed through cannot be waited at");
  }
  if (j.contains("press")) {
    p.press = Text(j, "press", where);
    if (!InputSystem::IsKeyName(p.press)) Fail(where + ".press", "takes a key name such as \"return\", got " + j["press"].dump());
  }
  if (j.contains("note")) p.note = Text(j, "note", where);
  return p;
}

// Has to list each key ReadOver reads; one left out here is refused as unknown before it is read.
const std::set<std::string> kRouteKeys = {"character", "jumpKey", "stick", "speed", "within", "height",
                                          "timeout", "approach", "secondJumpAt", "watch", "points"};

// Every key of `j` over `r`.
void ReadOver(Route& r, const json& j, bool needPoints) {
  OnlyKeys(j, kRouteKeys, "");
  if (j.contains("character")) r.character = Text(j, "character", "");
  if (j.contains("jumpKey")) {
    r.jumpKey = Text(j, "jumpKey", "");
    if (!InputSystem::IsKeyName(r.jumpKey)) Fail("jumpKey", "takes a key name such as \"space\", got " + j["jumpKey"].dump());
  }
  if (j.contains("stick")) r.stick = ReadStick(j["stick"], r.stick);
  Number(j, "speed", r.speed, 0.001f, kFar, "");
  Number(j, "within", r.within, 0.001f, kFar, "");
  Number(j, "height", r.height, 0.001f, kFar, "");
  Number(j, "timeout", r.timeout, 0.001f, 3600.0f, "");
  Number(j, "approach", r.approach, 0.001f, kFar, "");
  Number(j, "secondJumpAt", r.secondJumpAt, -kFar, kFar, "");
  if (j.contains("watch")) {
    if (!j["watch"].is_array()) Fail("watch", "takes a list of object paths");
    // A given list replaces the one from the settings instead of adding to it; the same goes for
    // points below.
    r.watch.clear();
    for (std::size_t i = 0; i < j["watch"].size(); ++i) {
      if (!j["watch"][i].is_string() || j["watch"][i].get<std::string>().empty()) {
        Fail("watch[" + std::to_string(i) + "]", "takes an object path");
      }
      r.watch.push_back(j["watch"][i].get<std::string>());
    }
  }
  if (j.contains("points")) {
    if (!j["points"].is_array() || j["points"].empty()) Fail("points", "takes a list of at least one point");
    r.points.clear();
    for (std::size_t i = 0; i < j["points"].size(); ++i) {
      r.points.push_back(ReadPoint(j["points"][i], "points[" + std::to_string(i) + "]"));
    }
  } else if (needPoints) {
    Fail("points", "is missing");
  }
}

}  // namespace

// With deadZone 0.125, full 0.625 and speed 50, a wanted 30 gives k = 0.6 and a stick of 0.125 +
// 0.6 * 0.5 = 0.425. A wanted 80 is capped at k = 1, which gives 0.625. Zero, negative and NaN all
// give 0.
float StickResponse::SizeFor(float wanted) const {
  if (!(wanted > 0.0f)) return 0.0f;
  const float k = std::min(wanted / speed, 1.0f);
  return deadZone + k * (full - deadZone);
}

Route Route::Parse(const json& j, const json& defaults) {
  Route r;
  // Null or an empty object counts as no settings; anything else is read, with errors prefixed so
  // that the author looks in the settings and not in the route.
  if (!defaults.is_null() && !(defaults.is_object() && defaults.empty())) {
    try {
      ReadOver(r, defaults, false);
    } catch (const RouteError& e) {
      throw RouteError(std::string("route settings: ") + e.what());
    }
  }
  ReadOver(r, j, true);
  // Tested only after both layers are read, since either may name the character.
  if (r.character.empty()) Fail("character", "is missing: the path of the object to steer");
  return r;
}

std::string Route::Check(const json& j) {
  try {
    Route r;
    ReadOver(r, j, true);
  } catch (const RouteError& e) {
    return e.what();
  }
  return "";
}

}  // namespace platform
