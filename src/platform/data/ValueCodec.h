/*
 * Converts between JSON and typed fields through one template, ValueCodec<T>. Each specialisation
 * offers Kind for messages, Read to fill a field and Write to give it back, and the composite ones
 * call the codecs of their parts. Read reports bad input through ReadContext::Fail and counts on
 * that call not returning, since the lines after it assume the check passed. References are filled
 * in two steps: Read checks the JSON and queues a closure, which later receives the found object
 * and sets the field, so the field must stay at its address until then.
 */
#pragma once
// How each kind of field value is read from and written to the data files. A kind a module
// needs that is not here gets its own specialisation next to the type.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "platform/data/DataError.h"
#include "platform/data/ReadContext.h"
#include "platform/scene/Component.h"
#include "platform/scene/Euler.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace platform {

// A declaration is enough for a shared_ptr, so this header does not need the full type. The const
// in PrefabRef keeps holders from changing a template they share.
class Prefab;
using PrefabRef = std::shared_ptr<const Prefab>;
std::string PrefabName(const Prefab& prefab);

// Left undefined on purpose: a field type without a codec fails to compile. Enable is there for
// specialisations chosen by a condition, as for enumerations below.
template <class T, class Enable = void>
struct ValueCodec;

namespace detail {
// A JSON number as a finite float: false for anything else, and for a number beyond the float
// range, which would turn into infinity (and NaN in everything computed from it).
inline bool FiniteFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Checked as a double before narrowing: 1e39 is finite here but above the float limit of about
  // 3.4e38. On failure out is left untouched.
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}
// A JSON number that is a whole 32-bit integer (1e3 and 2.0 count; 1.5 and 2^31 do not).
inline bool WholeInt(const nlohmann::json& j, int& out) {
  // Must come before the signed branch, because is_number_integer is also true for unsigned
  // numbers. There 18446744073709551615 would be read as -1 and pass the range check.
  if (j.is_number_unsigned()) {
    if (j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (j.is_number_float()) {
    const double d = j.get<double>();
    // The range is tested before the cast, as converting a double that does not fit an int is
    // undefined. 1e3 arrives as a float and gives 1000; 1.5 fails because its floor is 1.
    if (std::floor(d) != d || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(d);
    return true;
  }
  return false;
}
}  // namespace detail

template <>
struct ValueCodec<bool> {
  static const char* Kind() { return "bool"; }
  static void Read(const nlohmann::json& j, bool& out, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail("expected true or false, got " + j.dump());
    out = j.get<bool>();
  }
  static nlohmann::json Write(bool v) { return v; }
};

template <>
struct ValueCodec<int> {
  static const char* Kind() { return "int"; }
  static void Read(const nlohmann::json& j, int& out, ReadContext& ctx) {
    if (detail::WholeInt(j, out)) return;
    // An integer that WholeInt refused can only be too large or too small, so 3000000000 gets this
    // message. 1.5 and 1e10 are stored as floats and get the one below.
    if (j.is_number_integer()) ctx.Fail("integer out of range: " + j.dump());
    ctx.Fail("expected an integer, got " + j.dump());
  }
  static nlohmann::json Write(int v) { return v; }
};

template <>
struct ValueCodec<float> {
  static const char* Kind() { return "float"; }
  static void Read(const nlohmann::json& j, float& out, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + j.dump());
    // The type was checked above, so only the range can fail here.
    if (!detail::FiniteFloat(j, out)) ctx.Fail("number out of range: " + j.dump());
  }
  // JSON has no infinity or NaN, so those become null, which Read refuses. Others widen to double:
  // 0.1f is written as 0.10000000149011612.
  static nlohmann::json Write(float v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(nullptr); }
};

template <>
struct ValueCodec<std::string> {
  static const char* Kind() { return "string"; }
  static void Read(const nlohmann::json& j, std::string& out, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail("expected a string, got " + j.dump());
    out = j.get<std::string>();
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

namespace detail {
// Writes into consecutive floats starting at out, so callers pass the address of a vector's first
// component. With the default minCount the array must hold exactly N numbers. When fewer are
// allowed, the components left over keep their old values and the caller must preset them. A
// failure part way leaves the earlier components already written.
template <int N>
void ReadFloats(const nlohmann::json& j, float* out, ReadContext& ctx, const char* what, int minCount = N) {
  if (!j.is_array() || static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N) {
    ctx.Fail(std::string("expected ") + what + ", got " + j.dump());
  }
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.Fail(std::string("expected ") + what + ", got " + j.dump());
    if (!FiniteFloat(j[i], out[i])) ctx.Fail("number out of range: " + j[i].dump());
  }
}
}  // namespace detail

template <>
struct ValueCodec<glm::vec2> {
  static const char* Kind() { return "vector2"; }
  static void Read(const nlohmann::json& j, glm::vec2& out, ReadContext& ctx) {
    detail::ReadFloats<2>(j, &out.x, ctx, "[x, y]");
  }
  static nlohmann::json Write(const glm::vec2& v) { return {v.x, v.y}; }
};

template <>
struct ValueCodec<glm::vec3> {
  static const char* Kind() { return "vector3"; }
  static void Read(const nlohmann::json& j, glm::vec3& out, ReadContext& ctx) {
    detail::ReadFloats<3>(j, &out.x, ctx, "[x, y, z]");
  }
  static nlohmann::json Write(const glm::vec3& v) { return {v.x, v.y, v.z}; }
};

// Colours: [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct ValueCodec<glm::vec4> {
  static const char* Kind() { return "colour"; }
  static void Read(const nlohmann::json& j, glm::vec4& out, ReadContext& ctx) {
    // Alpha starts at 1, so [1, 0, 0] reads as (1, 0, 0, 1). The local copy keeps out unchanged
    // when a later number is bad.
    glm::vec4 v(0, 0, 0, 1);
    detail::ReadFloats<4>(j, &v.x, ctx, "[r, g, b, a]", 3);
    out = v;
  }
  static nlohmann::json Write(const glm::vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct ValueCodec<glm::quat> {
  static const char* Kind() { return "rotation"; }
  static void Read(const nlohmann::json& j, glm::quat& out, ReadContext& ctx) {
    // Needs no initial value: exactly three numbers are required before it is used.
    glm::vec3 e;
    detail::ReadFloats<3>(j, &e.x, ctx, "Euler angles [x, y, z]");
    out = EulerToQuat(e);
  }
  // The angles may differ from those in the file, since several Euler triples describe the same
  // rotation.
  static nlohmann::json Write(const glm::quat& q) { return ValueCodec<glm::vec3>::Write(QuatToEuler(q)); }
};

std::string ComponentTypeName(const Component& c);

// {"ref": "Path/To/Object"} or {"ref": "Path", "component": "Type"}; null for none.
template <class T>
struct ValueCodec<Ref<T>> {
  static const char* Kind() { return std::is_same_v<T, GameObject> ? "object reference" : "component reference"; }
  static void Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx) {
    if (j.is_null()) {
      out.Reset();
      return;
    }
    if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
      ctx.Fail("expected {\"ref\": \"Path\"} or null, got " + j.dump());
    }
    // Unknown keys are errors, so a misspelt "component" is reported instead of quietly widening
    // the search to every component.
    for (const auto& [key, value] : j.items()) {
      if (key != "ref" && key != "component") ctx.Fail("unknown key '" + key + "' in a reference");
    }
    const std::string component = j.contains("component") && j["component"].is_string()
                                      ? j["component"].get<std::string>() : std::string();
    // The closure keeps this raw address, so the object holding the field must be neither moved
    // nor destroyed before the reference is resolved.
    Ref<T>* target = &out;
    // Runs once the path has led to an object. It returns an empty string on success, else the
    // error text.
    ctx.DeferRef(j["ref"].get<std::string>(), [target, component](GameObject& obj) -> std::string {
      if constexpr (std::is_same_v<T, GameObject>) {
        if (!component.empty()) return "an object reference takes no component";
        target->Reset(&obj);
        return "";
      } else {
        for (const auto& c : obj.components()) {
          // With a type name given, components of other types are passed over. Without one, the
          // first component in the object's order that casts to T is taken.
          if (!component.empty() && ComponentTypeName(*c) != component) continue;
          // The cast lets a field of a base type hold any component derived from it.
          if (T* t = dynamic_cast<T*>(c.get())) {
            target->Reset(t);
            return "";
          }
          if (!component.empty()) return "component " + component + " is not of the kind this field holds";
        }
        return component.empty() ? "object '" + obj.name + "' has no component of the kind this field holds"
                                 : "object '" + obj.name + "' has no component " + component;
      }
    });
  }
  // Gives the path as plain text. For a component it is the path of the object that owns it,
  // without the component's type.
  static nlohmann::json Write(const Ref<T>& r) {
    T* t = r.get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
      return t->path();
    } else {
      return t->gameObject().path();
    }
  }
};

template <class T>
struct ValueCodec<std::vector<T>> {
  static std::string KindName() { return std::string("array of ") + ValueCodec<T>::Kind(); }
  static const char* Kind() {
    // Kind returns a bare pointer, so the joined name has to outlive the call. There is one such
    // string for each element type.
    static const std::string k = KindName();
    return k.c_str();
  }
  // Old contents are dropped, even when an element then fails. After this returns the vector must
  // not grow or shrink until queued references are resolved, as they hold addresses of its
  // elements.
  static void Read(const nlohmann::json& j, std::vector<T>& out, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array, got " + j.dump());
    // Sized first: references fill the elements in place once the file is built.
    out.clear();
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        ValueCodec<T>::Read(j[i], out[i], ctx);
      } catch (const FieldError& e) {
        // Puts the index in front of the element's own message, so nested arrays give a chain of
        // indices, outermost first. Errors found later, when a reference is resolved, do not pass
        // through here.
        ctx.Fail("[" + std::to_string(i) + "]: " + e.what());
      }
    }
  }
  static nlohmann::json Write(const std::vector<T>& v) {
    // Made an array explicitly, so an empty vector is written as [] and not as null.
    nlohmann::json a = nlohmann::json::array();
    for (const auto& e : v) a.push_back(ValueCodec<T>::Write(e));
    return a;
  }
};

// Enumerations are written by name when EnumNames<E> lists them, else as their number.
template <class E>
struct EnumNames {
  static std::vector<std::pair<std::string, E>> Values() { return {}; }
};

// Both names and numbers are checked against EnumNames<E>, so an enumeration needs its own
// specialisation of that before data can set it. Names must match exactly, including case.
template <class E>
struct ValueCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Kind() { return "enumeration"; }
  static void Read(const nlohmann::json& j, E& out, ReadContext& ctx) {
    const auto names = EnumNames<E>::Values();
    if (j.is_string()) {
      for (const auto& [name, value] : names) {
        if (name == j.get<std::string>()) {
          out = value;
          return;
        }
      }
      std::string allowed;
      for (const auto& [name, value] : names) allowed += (allowed.empty() ? "" : ", ") + name;
      ctx.Fail("unknown value " + j.dump() + (allowed.empty() ? "" : " (one of " + allowed + ")"));
    }
    // A number is taken only when it is one of the listed values.
    int number = 0;
    // The first test turns away 2.0, which WholeInt alone would accept as 2.
    if (!j.is_number_integer() || !detail::WholeInt(j, number)) ctx.Fail("expected a name or a number, got " + j.dump());
    for (const auto& [name, value] : names) {
      if (static_cast<int>(value) == number) {
        out = value;
        return;
      }
    }
    ctx.Fail("no value numbered " + j.dump() + " in this enumeration");
  }
  static nlohmann::json Write(E v) {
    // If two names share a value, the one listed first is written.
    for (const auto& [name, value] : EnumNames<E>::Values()) {
      if (value == v) return name;
    }
    return static_cast<int>(v);
  }
};

// {"prefab": "prefabs/X.json"}: a template to copy at run time.
template <>
struct ValueCodec<PrefabRef> {
  static const char* Kind() { return "prefab"; }
  static void Read(const nlohmann::json& j, PrefabRef& out, ReadContext& ctx);
  static nlohmann::json Write(const PrefabRef& p);
};

}  // namespace platform
