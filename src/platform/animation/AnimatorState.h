#pragma once
// The pieces of an animator's state machine, as written in data:
//   "states": [{"name": "Idle", "clip": {...} or "animations/Idle.json", "speed": 1}],
//   "parameters": [{"name": "Open", "type": "bool", "default": false}, {"name": "Hit", "type": "trigger"}],
//   "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Hit"}]},
//                   {"from": "Any", "to": "Open", "conditions": [{"parameter": "Open", "value": true}]},
//                   {"from": "Hit", "to": "Idle", "exitTime": 1}]
// A transition without conditions needs an exit time; "Any" leaves from every state but the target.
#include <optional>
#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"

namespace platform {

struct AnimatorState {
  std::string name;
  AnimationClipRef clip;  // may be empty: the state only waits
  float speed = 1.0f;
};

struct AnimatorParameter {
  enum class Type { Bool, Trigger };
  std::string name;
  Type type = Type::Bool;
  bool defaultValue = false;
};

struct AnimatorCondition {
  std::string parameter;
  bool value = true;  // for bools: the value that lets the transition through
};

struct AnimatorTransition {
  std::string from;  // a state name or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  // Normalised time of the source state after which the transition may happen.
  std::optional<float> exitTime;
};

template <>
struct ValueCodec<AnimatorState> {
  static const char* Kind() { return "animator state"; }
  static void Read(const nlohmann::json& j, AnimatorState& out, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorState& s);
};
template <>
struct ValueCodec<AnimatorParameter> {
  static const char* Kind() { return "animator parameter"; }
  static void Read(const nlohmann::json& j, AnimatorParameter& out, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorParameter& p);
};
template <>
struct ValueCodec<AnimatorTransition> {
  static const char* Kind() { return "animator transition"; }
  static void Read(const nlohmann::json& j, AnimatorTransition& out, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorTransition& t);
};

}  // namespace platform
