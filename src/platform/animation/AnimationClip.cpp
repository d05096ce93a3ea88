/*
 * Reads keyframed clips from JSON, checks them on the way in, and writes their values onto objects
 * at a given time. A clip arrives through the codec at the end, which hands an inline object or a
 * file's contents to Parse. Sampling relies on what Parse guarantees: a known property, at least
 * one key per track, and key times that never go down. AnimationClip::Sample looks up names and
 * mixes JSON on each call, while ClipBinding keeps resolved fields and float keys between calls
 * and uses the JSON path for the other values. Events fire apart from sampling, through
 * FireEvents.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {
namespace {

using nlohmann::json;

// Writes a field at run time; values made by interpolation never hold references.
class LiveContext : public ReadContext {
 public:
  void DeferRef(const std::string&, Assign) override { Fail("an animated value cannot be a reference"); }
  std::shared_ptr<const Prefab> LoadPrefab(const std::string&) override {
    Fail("an animated value cannot be a prefab");
  }
};

// A file has no objects for an event to point at.
class FileContext : public LiveContext {
 public:
  explicit FileContext(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}
  void DeferRef(const std::string&, Assign) override {
    Fail("the events of a clip file cannot name targets; write the clip inline");
  }
  std::filesystem::path AssetsDir() const override { return assetsDir_; }

 private:
  std::filesystem::path assetsDir_;
};

bool IsNumber(const json& v) {
  float f = 0.0f;
  return detail::FiniteFloat(v, f);
}

// True for a single number or a non-empty array made only of numbers. An empty array is refused,
// so it steps in Lerp instead of being mixed.
bool IsNumbers(const json& v) {
  if (v.is_number()) return IsNumber(v);
  return v.is_array() && !v.empty() && std::all_of(v.begin(), v.end(), IsNumber);
}

json Lerp(const json& a, const json& b, float k) {
  if (a.is_number() && b.is_number()) return a.get<float>() + (b.get<float>() - a.get<float>()) * k;
  if (IsNumbers(a) && IsNumbers(b) && a.is_array() && a.size() == b.size()) {
    json out = json::array();
    for (std::size_t i = 0; i < a.size(); ++i) out.push_back(a[i].get<float>() + (b[i].get<float>() - a[i].get<float>()) * k);
    return out;
  }
  return a;
}

json ValueAt(const AnimationTrack& t, float time) {
  const auto& keys = t.keys;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The two returns above leave `time` strictly between the first and last key, so `next` is
  // neither begin nor end and both neighbours exist. Where two inner keys share a time,
  // upper_bound passes both and the later one becomes `a`: with keys at 0, 1, 1, 2 and time 1, the
  // value is that of the second key at 1.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float x, const AnimationKey& k) { return x < k.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  const float span = b.time - a.time;
  return Lerp(a.value, b.value, span > 0.0f ? (time - a.time) / span : 1.0f);
}

glm::vec3 Vec3(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

// The component and field a track names: "Type.field", or the first component with the field.
std::pair<Component*, const FieldInfo*> FieldOf(GameObject& o, const std::string& type, const std::string& field) {
  // Components are tried in their order on the object, and an empty `type` accepts any of them. A
  // component of the right type without the field does not end the search.
  for (const auto& c : o.components()) {
    const TypeInfo* info = Registry::Instance().TypeOf(*c);
    if (!info || (!type.empty() && info->name != type)) continue;
    if (const FieldInfo* f = info->FindField(field)) return {c.get(), f};
  }
  return {nullptr, nullptr};
}

void SetField(GameObject& o, const std::string& type, const std::string& field, const json& value) {
  auto [component, info] = FieldOf(o, type, field);
  if (!component) return;
  LiveContext ctx;
  try {
    info->read(*component, value, ctx);
  } catch (const FieldError&) {
    // Checked when the clip was loaded; a mismatch here means another component took the name.
  }
}

void Apply(GameObject& o, const std::string& property, const json& v) {
  Transform& t = o.transform();
  if (property == "position") {
    t.SetLocalPosition(Vec3(v));
  } else if (property == "rotation") {
    t.SetLocalEulerAngles(Vec3(v));
  } else if (property == "scale") {
    t.SetLocalScale(Vec3(v));
  } else if (property == "active") {
    // SetActive is called only when the state differs, as sampling comes back here with the same
    // value for as long as a key holds.
    if (o.activeSelf() != v.get<bool>()) o.SetActive(v.get<bool>());
  } else if (property == "color") {
    SetField(o, "", "color", v);
  } else if (property == "fill") {
    SetField(o, "Image", "fillAmount", v);
  } else if (property == "alpha") {
    if (CanvasGroup* g = o.GetComponent<CanvasGroup>()) {
      g->alpha = v.get<float>();
      return;
    }
    // Without a CanvasGroup the alpha lives in the colour, so the whole colour is read, its fourth
    // number replaced and the result written back. Red, green and blue keep whatever they hold at
    // that moment.
    auto [component, info] = FieldOf(o, "", "color");
    if (!component) return;
    json colour = info->write(*component);
    if (!colour.is_array() || colour.size() < 3) return;
    if (colour.size() == 3) colour.push_back(1.0f);
    colour[3] = v.get<float>();
    SetField(o, "", "color", colour);
  } else {
    // CheckValue lets through only names with a dot inside, so `dot` is a real position. The split
    // is at the first dot: "Image.fillAmount" gives the type "Image" and the field "fillAmount".
    const auto dot = property.find('.');
    SetField(o, property.substr(0, dot), property.substr(dot + 1), v);
  }
}

// Checks one key's value against its property while the clip is read, so that sampling can index
// and convert without checking again; Vec3, for one, reads three elements blindly. A property
// added to Apply and to ClipBinding::Sample needs its branch here too, ahead of the dot test, or
// it is refused as unknown.
void CheckValue(const std::string& property, const json& v, ReadContext& ctx) {
  auto numbers = [&](std::size_t lo, std::size_t hi) {
    if (!v.is_array() || v.size() < lo || v.size() > hi || !IsNumbers(v)) {
      ctx.Fail("track '" + property + "' takes " + std::to_string(lo) + " numbers, got " + v.dump());
    }
  };
  if (property == "position" || property == "rotation" || property == "scale") {
    numbers(3, 3);
  } else if (property == "color") {
    numbers(3, 4);
  } else if (property == "active") {
    if (!v.is_boolean()) ctx.Fail("track 'active' takes true or false, got " + v.dump());
  } else if (property == "alpha" || property == "fill") {
    if (!IsNumber(v)) ctx.Fail("track '" + property + "' takes a number, got " + v.dump());
  } else if (property.find('.') == std::string::npos || property.front() == '.' || property.back() == '.') {
    ctx.Fail("unknown track property '" + property +
             "' (position, rotation, scale, active, color, alpha, fill or Type.field)");
  } else {
    const std::string type = property.substr(0, property.find('.'));
    const TypeInfo* info = Registry::Instance().Find(type);
    // Fail does not return, and this code depends on it: `info` is dereferenced on the next line
    // with no further test.
    if (!info) ctx.Fail("track '" + property + "': no component type " + type);
    const FieldInfo* field = info->FindField(property.substr(property.find('.') + 1));
    if (!field) ctx.Fail("track '" + property + "': " + type + " has no field " + property.substr(property.find('.') + 1));
    // Keys inside the field's bounds keep every value between them inside too.
    if (std::string why = field->range.Problem(v); !why.empty()) ctx.Fail("track '" + property + "': " + why);
  }
}

void OnlyKeys(const json& j, const std::set<std::string>& allowed, const std::string& what, ReadContext& ctx) {
  if (!j.is_object()) ctx.Fail(what + " must be an object, got " + j.dump());
  for (const auto& [key, value] : j.items()) {
    if (!allowed.count(key)) ctx.Fail("unknown key '" + key + "' in " + what);
  }
}

// The array under `key`, or an empty one when the clip has none.
const json& ArrayAt(const json& clip, const char* key, ReadContext& ctx) {
  // Static, because the function returns a reference that the caller loops over after the call has
  // ended.
  static const json kNone = json::array();
  if (!clip.contains(key)) return kNone;
  const json& list = clip[key];
  if (!list.is_array()) ctx.Fail(std::string("a clip's \"") + key + "\" must be an array, got " + list.dump());
  return list;
}

float Time(const json& j, const std::string& what, ReadContext& ctx) {
  if (!j.contains("t") || !IsNumber(j["t"]) || j["t"].get<float>() < 0.0f) {
    ctx.Fail(what + " needs \"t\": seconds >= 0");
  }
  return j["t"].get<float>();
}

std::shared_ptr<AnimationClip> Parse(const json& j, ReadContext& ctx) {
  OnlyKeys(j, {"name", "loop", "speed", "length", "tracks", "events"}, "a clip", ctx);
  auto clip = std::make_shared<AnimationClip>();
  // Kept exactly as read, before defaults or the added colour channel, since Write gives this back
  // for an inline clip.
  clip->source = j;
  if (!j.contains("name") || !j["name"].is_string()) ctx.Fail("a clip needs a \"name\"");
  clip->name = j["name"].get<std::string>();
  ValueCodec<bool>::Read(j.value("loop", json(false)), clip->loop, ctx);
  ValueCodec<float>::Read(j.value("speed", json(1.0)), clip->speed, ctx);
  float last = 0.0f;
  const json& tracks = ArrayAt(j, "tracks", ctx);
  for (const json& t : tracks) {
    OnlyKeys(t, {"path", "property", "keys"}, "a track", ctx);
    AnimationTrack track;
    if (t.contains("path")) {
      if (!t["path"].is_string()) ctx.Fail("a track's \"path\" names a child, got " + t["path"].dump());
      track.path = t["path"].get<std::string>();
    }
    if (!t.contains("property") || !t["property"].is_string()) ctx.Fail("a track needs a \"property\"");
    track.property = t["property"].get<std::string>();
    if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
      ctx.Fail("track '" + track.property + "' needs at least one key");
    }
    for (const json& k : t["keys"]) {
      OnlyKeys(k, {"t", "v"}, "a key", ctx);
      const float time = Time(k, "a key", ctx);
      // Equal times are allowed and make a jump: keys at 0, 1, 1, 2 change value at once at 1.
      // Going backwards is refused because the binary searches in ValueAt and Locate need sorted
      // times.
      if (!track.keys.empty() && time < track.keys.back().time) ctx.Fail("track '" + track.property + "': keys out of order");
      if (!k.contains("v")) ctx.Fail("a key needs \"v\"");
      CheckValue(track.property, k["v"], ctx);
      json value = k["v"];
      // Colours interpolate as four channels; a key written as [r, g, b] is opaque.
      if (track.property == "color" && value.size() == 3) value.push_back(1.0f);
      track.keys.push_back({time, std::move(value)});
      last = std::max(last, time);
    }
    clip->tracks.push_back(std::move(track));
  }
  const json& events = ArrayAt(j, "events", ctx);
  // Sized once, before any binding is read, so no later growth moves a binding. A target reference
  // that the context defers can then still be assigned to the same place.
  clip->events.resize(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    const json& e = events[i];
    OnlyKeys(e, {"t", "target", "call", "arg"}, "an event", ctx);
    clip->events[i].time = Time(e, "an event", ctx);
    // The time is the event's own key; the binding's codec is given a copy holding just the
    // target, call and argument.
    json binding = e;
    binding.erase("t");
    ValueCodec<Binding>::Read(binding, clip->events[i].binding, ctx);
    last = std::max(last, clip->events[i].time);
  }
  // Without a "length" the clip ends at its last key or event, whichever is later: keys up to 0.5
  // and an event at 0.8 give 0.8. An explicit length replaces this even when it is shorter, and
  // the Animator then stops or wraps before the later keys and events.
  clip->length = last;
  if (j.contains("length")) {
    ValueCodec<float>::Read(j["length"], clip->length, ctx);
    if (clip->length < 0.0f) ctx.Fail("a clip's length cannot be negative");
  }
  return clip;
}

}  // namespace

// Keeps nothing between calls, so every path and field is searched for each time. A track whose
// child is missing is skipped and the rest still apply. Tracks run in clip order, so of two that
// set the same property the later one wins.
void AnimationClip::Sample(GameObject& root, float time) const {
  for (const AnimationTrack& t : tracks) {
    GameObject* target = &root;
    if (!t.path.empty()) {
      Transform* found = root.transform().Find(t.path);
      if (!found) continue;
      target = &found->gameObject();
    }
    Apply(*target, t.property, ValueAt(t, time));
  }
}

namespace {

// Where `time` falls among keys at `times`: the key before it and how far on to the next one.
struct KeySpot {
  std::size_t key;
  float k;  // 0 at `key`, towards 1 at the next
};

// Finds the same place as ValueAt, but as an index into the float keys. For times 0, 0.5, 1 and
// time 0.75 it returns key 1 with k = 0.5. At or beyond either end k is 0, so the end key's value
// is used as it stands. `times` must not be empty.
KeySpot Locate(const std::vector<float>& times, float time) {
  if (time <= times.front()) return {0, 0.0f};
  if (time >= times.back()) return {times.size() - 1, 0.0f};
  const std::size_t next = std::upper_bound(times.begin(), times.end(), time) - times.begin();
  const float span = times[next] - times[next - 1];
  return {next - 1, span > 0.0f ? (time - times[next - 1]) / span : 1.0f};
}

}  // namespace

struct ClipBinding::Track {
  // Chosen once per target and decides how the track is written: straight through the transform,
  // as floats, by reading JSON when the key changes (Stepped), or by reading JSON on every sample
  // (Json). None writes nothing.
  enum class Kind { Position, Rotation, Scale, Active, Floats, Alpha, GroupAlpha, Stepped, Json, None };
  const AnimationTrack* source = nullptr;
  Kind kind = Kind::None;
  bool resolved = false;
  Ref<GameObject> target;
  Ref<Component> component;
  const FieldInfo* field = nullptr;
  int count = 0;  // floats in a key
  std::vector<float> times;
  std::vector<glm::vec4> values;
  // Starts as an index no key can have, so the first sample of a stepped track always writes.
  std::size_t lastKey = static_cast<std::size_t>(-1);
};

// These are defaulted here and not in the header because the vector's element type, Track, is
// complete only from this point on.
ClipBinding::ClipBinding() = default;
ClipBinding::~ClipBinding() = default;
ClipBinding::ClipBinding(ClipBinding&&) noexcept = default;
ClipBinding& ClipBinding::operator=(ClipBinding&&) noexcept = default;

namespace {

// The floats of a key, when it is made of `count` numbers.
bool KeyFloats(const json& v, int count, glm::vec4& out) {
  // Zeroed first, so the channels past `count` have a known value when whole vectors are mixed.
  out = glm::vec4(0.0f);
  if (v.is_number() && count == 1) {
    out.x = v.get<float>();
    return true;
  }
  if (!v.is_array() || static_cast<int>(v.size()) != count || !IsNumbers(v)) return false;
  for (int i = 0; i < count; ++i) out[i] = v[i].get<float>();
  return true;
}

}  // namespace

// Copies only the key times; targets, fields and values are resolved by the first Sample that
// finds the target. The binding holds plain pointers to the root, the clip and its tracks, so both
// must outlive it and the clip's track list must not change while it is bound.
void ClipBinding::Bind(const AnimationClip& clip, GameObject& root) {
  clip_ = &clip;
  root_ = &root;
  tracks_.clear();
  tracks_.resize(clip.tracks.size());
  for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
    Track& t = tracks_[i];
    t.source = &clip.tracks[i];
    t.times.reserve(t.source->keys.size());
    for (const AnimationKey& k : t.source->keys) t.times.push_back(k.time);
  }
}

void ClipBinding::Sample(float time) {
  if (!root_) return;
  for (Track& t : tracks_) {
    const AnimationTrack& src = *t.source;
    GameObject* target = t.target.get();
    if (!target) {
      // Found once; a child that is missing (or was destroyed) is looked for again.
      target = root_;
      if (!src.path.empty()) {
        Transform* found = root_->transform().Find(src.path);
        if (!found) continue;
        target = &found->gameObject();
      }
      t.target.Reset(target);
      // A newly found target has its own components, so everything derived from the previous one
      // is worked out again below.
      t.resolved = false;
    }
    if (!t.resolved) {
      // Set before the lookup, so a field that was not found leaves the track at None without a
      // new search on every sample. A component added later is therefore not picked up until the
      // target itself is found anew or the clip is bound again.
      t.resolved = true;
      t.values.clear();
      t.component.Reset();
      t.field = nullptr;
      t.lastKey = static_cast<std::size_t>(-1);
      const std::string& p = src.property;
      auto useField = [&](const std::string& type, const std::string& name) {
        auto [component, info] = FieldOf(*target, type, name);
        if (!component) {
          t.kind = Track::Kind::None;
          return;
        }
        t.component.Reset(component);
        t.field = info;
        t.count = info->floats;
        t.kind = info->floats > 0 ? Track::Kind::Floats : Track::Kind::Json;
      };
      if (p == "position" || p == "rotation" || p == "scale") {
        t.kind = p == "position" ? Track::Kind::Position : p == "rotation" ? Track::Kind::Rotation : Track::Kind::Scale;
        t.count = 3;
      } else if (p == "active") {
        t.kind = Track::Kind::Active;
      } else if (p == "color") {
        useField("", "color");
      } else if (p == "fill") {
        useField("Image", "fillAmount");
      } else if (p == "alpha") {
        if (CanvasGroup* g = target->GetComponent<CanvasGroup>()) {
          t.component.Reset(g);
          t.kind = Track::Kind::GroupAlpha;
        } else {
          useField("", "color");
          // Only a four-channel colour has an alpha to set.
          t.kind = t.kind == Track::Kind::Floats && t.count == 4 ? Track::Kind::Alpha : Track::Kind::None;
        }
        // An alpha key is one number even though the colour field has four floats. This has to
        // come after the four-channel test above, which still needs the field's own count, and
        // before the keys are checked against `count` below.
        t.count = 1;
      } else {
        const auto dot = p.find('.');
        useField(p.substr(0, dot), p.substr(dot + 1));
      }
      // Keys that are not all plain floats of the field's size go the general way: stepped
      // when none of them is a number, interpolated through JSON otherwise.
      if (t.kind == Track::Kind::Active) {
        for (const AnimationKey& k : src.keys) t.values.emplace_back(k.value.is_boolean() && k.value.get<bool>() ? 1.0f : 0.0f);
      } else if (t.kind != Track::Kind::None && t.kind != Track::Kind::Json) {
        for (const AnimationKey& k : src.keys) {
          glm::vec4 v;
          if (!KeyFloats(k.value, t.count, v)) {
            // One key that does not fit moves the whole track to JSON, and the floats gathered so
            // far go unused. For example, a three-number key on a four-float field ends up here.
            t.kind = Track::Kind::Json;
            break;
          }
          t.values.push_back(v);
        }
      }
      if (t.kind == Track::Kind::Json &&
          std::none_of(src.keys.begin(), src.keys.end(), [](const AnimationKey& k) { return k.value.is_number() || IsNumbers(k.value); })) {
        t.kind = Track::Kind::Stepped;
      }
    }
    Component* component = t.component.get();
    const KeySpot at = Locate(t.times, time);
    auto value = [&] {
      const glm::vec4& a = t.values[at.key];
      // At k = 0 the key is returned unmixed; the bounds test keeps the last key from reaching for
      // a following one.
      if (at.k == 0.0f || at.key + 1 >= t.values.size()) return a;
      return a + (t.values[at.key + 1] - a) * at.k;
    };
    Transform& tr = target->transform();
    switch (t.kind) {
      case Track::Kind::Position: tr.SetLocalPosition(glm::vec3(value())); break;
      case Track::Kind::Rotation: tr.SetLocalEulerAngles(glm::vec3(value())); break;
      case Track::Kind::Scale: tr.SetLocalScale(glm::vec3(value())); break;
      case Track::Kind::Active: {
        // Reads the key directly, without mixing: the object takes a key's state at its time and
        // holds it until the next key.
        const bool on = t.values[at.key].x != 0.0f;
        if (target->activeSelf() != on) target->SetActive(on);
        break;
      }
      case Track::Kind::Floats:
        if (component) {
          const glm::vec4 v = value();
          t.field->setFloats(*component, &v.x);
        }
        break;
      case Track::Kind::Alpha:
        if (component) {
          // Read, change, write: the other channels may have been set by a colour track or by
          // other code. Track order matters, since a colour track listed after this one overwrites
          // the alpha again.
          float colour[4];
          t.field->getFloats(*component, colour);
          colour[3] = value().x;
          t.field->setFloats(*component, colour);
        }
        break;
      case Track::Kind::GroupAlpha:
        if (component) static_cast<CanvasGroup*>(component)->alpha = value().x;
        break;
      case Track::Kind::Stepped:
        if (component && at.key != t.lastKey) {
          // Recorded before the read, so a value the field refuses is not tried again on every
          // sample. Between keys nothing is written, and a change made by other code stays until
          // the key changes.
          t.lastKey = at.key;
          LiveContext ctx;
          try {
            t.field->read(*component, src.keys[at.key].value, ctx);
          } catch (const FieldError&) {
          }
        }
        break;
      case Track::Kind::Json:
        if (component) {
          LiveContext ctx;
          try {
            t.field->read(*component, ValueAt(src, time), ctx);
          } catch (const FieldError&) {
            // Checked when the clip was loaded; a mismatch means another component took the name.
          }
        }
        break;
      case Track::Kind::None: break;
    }
  }
}

// The span is open at `from` and closed at `to`, so spans laid end to end fire each event once.
// With events at 0 and 0.5, (-1, 0.5] fires both and the following (0.5, 0.7] fires neither.
// Events are called in stored order.
void AnimationClip::FireEvents(float from, float to) const {
  for (const AnimationEvent& e : events) {
    if (e.time > from && e.time <= to) e.binding.Invoke();
  }
}

void ValueCodec<AnimationClipRef>::Read(const json& j, AnimationClipRef& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (j.is_object()) {
    out = Parse(j, ctx);
    return;
  }
  if (!j.is_string()) ctx.Fail("expected a clip object or a clip file name, got " + j.dump());
  const std::string name = j.get<std::string>();
  if (!IsAssetName(name)) ctx.Fail("a clip file must lie inside the assets folder");
  const std::filesystem::path assetsDir = ctx.AssetsDir();
  const std::filesystem::path file = assetsDir / name;
  // Lives for the whole run and is keyed by full path: every reference to a file shares one clip,
  // so a change to its fields is seen by all users, and a file edited after its first load is not
  // read again.
  static std::map<std::filesystem::path, AnimationClipRef> cache;
  if (auto it = cache.find(file); it != cache.end()) {
    out = it->second;
    return;
  }
  json doc;
  try {
    doc = ReadJsonFile(AssetPath(assetsDir, name));
  } catch (const std::exception& ex) {
    ctx.Fail(ex.what());
  }
  FileContext fileCtx(assetsDir);
  try {
    out = Parse(doc, fileCtx);
  } catch (const FieldError& ex) {
    // The error is raised again in the caller's context with the file name in front. Nothing has
    // been cached by then, so a later reference reads the file afresh.
    ctx.Fail(name + ": " + ex.what());
  }
  out->file = name;
  cache[file] = out;
}

// A clip from a file is written as its name alone, an inline one as the JSON it was read from.
// Changes made to the fields at run time do not appear in either.
json ValueCodec<AnimationClipRef>::Write(const AnimationClipRef& clip) {
  if (!clip) return nullptr;
  return clip->file.empty() ? clip->source : json(clip->file);
}

}  // namespace platform
