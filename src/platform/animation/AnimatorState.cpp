/*
 * Converts animator states, parameters and transitions between JSON and their structs. Each Read
 * first checks the allowed keys, then fills the required names, then sets optional fields to their
 * defaults before reading them, so nothing from an earlier value of the output remains. Problems
 * in the data are reported through ctx.Fail with the piece they belong to. Write produces the same
 * keys that Read accepts.
 */
#include "platform/animation/AnimatorState.h"

#include <set>

namespace platform {
namespace {

using nlohmann::json;

// Reports keys outside the allowed set, so a misspelt optional key is not silently taken as
// absent.
void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& what, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(what + " must be an object, got " + j.dump());
  for (const auto& [key, value] : j.items()) {
    if (!allowed.count(key)) ctx.Fail("unknown key '" + key + "' in " + what);
  }
}

std::string Name(const json& j, const char* key, const std::string& what, ReadContext& ctx) {
  // The order matters: indexing a const object with a missing key is undefined, and get throws on
  // a value that is not a string.
  if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
    ctx.Fail(what + " needs \"" + key + "\"");
  }
  return j[key].get<std::string>();
}

}  // namespace

void ValueCodec<AnimatorState>::Read(const json& j, AnimatorState& out, ReadContext& ctx) {
  OnlyKeys(j, {"name", "clip", "speed"}, "a state", ctx);
  out.name = Name(j, "name", "a state", ctx);
  out.clip.reset();
  if (j.contains("clip")) ValueCodec<AnimationClipRef>::Read(j["clip"], out.clip, ctx);
  out.speed = 1.0f;
  if (j.contains("speed")) ValueCodec<float>::Read(j["speed"], out.speed, ctx);
}

json ValueCodec<AnimatorState>::Write(const AnimatorState& s) {
  return {{"name", s.name}, {"clip", ValueCodec<AnimationClipRef>::Write(s.clip)}, {"speed", s.speed}};
}

void ValueCodec<AnimatorParameter>::Read(const json& j, AnimatorParameter& out, ReadContext& ctx) {
  OnlyKeys(j, {"name", "type", "default"}, "a parameter", ctx);
  out.name = Name(j, "name", "a parameter", ctx);
  // Checked before value(), which throws a type error of its own when the key holds something
  // other than a string.
  if (j.contains("type") && !j["type"].is_string()) ctx.Fail("parameter '" + out.name + "': type must be \"bool\" or \"trigger\"");
  const std::string type = j.value("type", std::string("bool"));
  if (type == "bool") out.type = AnimatorParameter::Type::Bool;
  else if (type == "trigger") out.type = AnimatorParameter::Type::Trigger;
  else ctx.Fail("parameter '" + out.name + "': type must be \"bool\" or \"trigger\"");
  out.defaultValue = false;
  if (j.contains("default")) ValueCodec<bool>::Read(j["default"], out.defaultValue, ctx);
}

json ValueCodec<AnimatorParameter>::Write(const AnimatorParameter& p) {
  return {{"name", p.name}, {"type", p.type == AnimatorParameter::Type::Bool ? "bool" : "trigger"},
          {"default", p.defaultValue}};
}

void ValueCodec<AnimatorTransition>::Read(const json& j, AnimatorTransition& out, ReadContext& ctx) {
  OnlyKeys(j, {"from", "to", "conditions", "exitTime"}, "a transition", ctx);
  out.from = Name(j, "from", "a transition", ctx);
  out.to = Name(j, "to", "a transition", ctx);
  out.conditions.clear();
  if (j.contains("conditions") && !j["conditions"].is_array()) ctx.Fail("a transition's \"conditions\" must be an array");
  // A missing "conditions" gives an empty array, so the loop does nothing.
  for (const json& c : j.value("conditions", json::array())) {
    OnlyKeys(c, {"parameter", "value"}, "a condition", ctx);
    AnimatorCondition condition;
    condition.parameter = Name(c, "parameter", "a condition", ctx);
    // Without "value" the condition keeps its initial true, so naming a bool alone means it must
    // be true.
    if (c.contains("value")) ValueCodec<bool>::Read(c["value"], condition.value, ctx);
    out.conditions.push_back(condition);
  }
  out.exitTime.reset();
  if (j.contains("exitTime")) {
    float t = 0.0f;
    ValueCodec<float>::Read(j["exitTime"], t, ctx);
    // Being optional, an exit time of 0 stays distinct from none at all.
    out.exitTime = t;
  }
  // With neither, Animator::Ready would hold on each frame spent in the source state, leaving it
  // at once.
  if (out.conditions.empty() && !out.exitTime) {
    ctx.Fail("transition " + out.from + " -> " + out.to + " has neither conditions nor an exit time");
  }
}

json ValueCodec<AnimatorTransition>::Write(const AnimatorTransition& t) {
  json conditions = json::array();
  for (const auto& c : t.conditions) conditions.push_back({{"parameter", c.parameter}, {"value", c.value}});
  json out = {{"from", t.from}, {"to", t.to}, {"conditions", conditions}};
  // Written only when set, so reading the result back leaves the exit time empty instead of
  // turning it into 0.
  if (t.exitTime) out["exitTime"] = *t.exitTime;
  return out;
}

}  // namespace platform
