#pragma once
// A keyframed clip: tracks that set one property of the object or of a child over time, and
// events that call bound operations when the play head passes them. In data:
//   {"name": "Open", "loop": false, "speed": 1, "length": 0.5,
//    "tracks": [{"path": "Panel", "property": "scale", "keys": [{"t": 0, "v": [0, 0, 1]},
//                                                                {"t": 0.5, "v": [1, 1, 1]}]}],
//    "events": [{"t": 0.5, "target": {"ref": "Canvas", "component": "Menu"}, "call": "Opened"}]}
// Properties: "position", "rotation" (Euler degrees, interpolated per angle so 0 → 360 spins),
// "scale" (all local), "active" (stepped), "color" (the first component with a colour field),
// "alpha" (a CanvasGroup's alpha, else the colour's alpha), "fill" (Image.fillAmount), or any
// registered field as "Type.field" (numbers and arrays of numbers interpolate, the rest steps).
// `length` defaults to the last key; a clip stored in its own file is named by that file
// ("animations/Spin.json", holding the clip object; its events may not name targets, since a
// file has no objects), otherwise it is written inline.
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include <nlohmann/json.hpp>

#include "platform/data/Binding.h"
#include "platform/data/ValueCodec.h"

namespace platform {

struct AnimationKey {
  float time = 0.0f;
  nlohmann::json value;
};

struct AnimationTrack {
  std::string path;  // "" for the animated object itself
  std::string property;
  std::vector<AnimationKey> keys;  // by time
};

struct AnimationEvent {
  float time = 0.0f;
  Binding binding;
};

class AnimationClip {
 public:
  std::string name;
  bool loop = false;
  float speed = 1.0f;
  float length = 0.0f;
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;
  std::string file;  // set when the clip came from its own file
  nlohmann::json source;  // the clip as written, for dumps

  // Sets every track at `time` (seconds into the clip) on `root`. Players that sample every
  // frame keep a ClipBinding instead, which resolves the tracks once.
  void Sample(GameObject& root, float time) const;
  // Calls the events with from < t <= to (from < 0 includes t = 0).
  void FireEvents(float from, float to) const;
};

using AnimationClipRef = std::shared_ptr<AnimationClip>;

// A clip's tracks resolved on one object: each track's target object, component and field are
// found once, and its keys turned into plain floats, so sampling writes through typed setters
// without looking anything up by name, building JSON or allocating. Values that are not
// numbers (strings, enums, true/false) step, and are written only when the key changes.
class ClipBinding {
 public:
  ClipBinding();
  ~ClipBinding();
  ClipBinding(ClipBinding&&) noexcept;
  ClipBinding& operator=(ClipBinding&&) noexcept;

  // Resolves the clip's tracks on `root`; nothing is resolved again until the clip changes.
  void Bind(const AnimationClip& clip, GameObject& root);
  const AnimationClip* clip() const { return clip_; }
  void Sample(float time);

 private:
  struct Track;
  const AnimationClip* clip_ = nullptr;
  GameObject* root_ = nullptr;
  std::vector<Track> tracks_;
};

template <>
struct ValueCodec<AnimationClipRef> {
  static const char* Kind() { return "animation clip"; }
  static void Read(const nlohmann::json& j, AnimationClipRef& out, ReadContext& ctx);
  static nlohmann::json Write(const AnimationClipRef& clip);
};

}  // namespace platform
