/*
 * Reads, checks and carries out calls that data files bind to objects. Read checks the JSON shape
 * and stores the operation and argument, then leaves the target to a deferred callback, which
 * fills in the object and component and checks that the operation exists and takes the argument.
 * Invoke later looks the targets up again and goes through CallOperation, which repeats the checks
 * because the argument may come from the caller instead of the data. The checks return an error
 * text, empty on success.
 */
#include "platform/data/Binding.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace platform {
namespace {

// The argument kind an operation takes: a registered one of `component`, or the object's own
// SetActive when there is no component. Returns an error text when there is no such operation.
std::string OperationArg(Component* component, const std::string& op, ArgKind& want) {
  if (!component) {
    if (op != "SetActive") return "GameObject has no operation " + op;
    want = ArgKind::Bool;
    return "";
  }
  const TypeInfo* type = Registry::Instance().TypeOf(*component);
  const OperationInfo* info = type ? type->FindOperation(op) : nullptr;
  if (!info) return ComponentTypeName(*component) + " has no bindable operation " + op;
  want = info->arg;
  return "";
}

std::string ArgMismatch(const std::string& op, ArgKind want, ArgKind have) {
  return op + " takes " + std::string(ArgKindName(want)) + ", not " + ArgKindName(have);
}

// A missing argument passes even if the operation needs one, since Invoke then hands over its
// caller's value, such as a slider's position.
std::string CheckOperation(Component* component, const std::string& op, ArgKind have, bool argGiven) {
  ArgKind want = ArgKind::None;
  if (std::string error = OperationArg(component, op, want); !error.empty()) return error;
  if (argGiven && !ArgFits(want, have)) return ArgMismatch(op, want, have);
  return "";
}

}  // namespace

std::string CallOperation(GameObject& object, Component* component, const std::string& op, const Arg& arg) {
  ArgKind want = ArgKind::None;
  if (std::string error = OperationArg(component, op, want); !error.empty()) return error;
  // SetActive always needs its bool; a component's operation ignores an argument it does not take.
  const bool needsArg = !component || want != ArgKind::None;
  if (needsArg && !ArgFits(want, KindOf(arg))) return ArgMismatch(op, want, KindOf(arg));
  if (!component) {
    object.SetActive(ArgAs<bool>(arg));
    return "";
  }
  // Neither lookup can be null here: OperationArg found the same type and operation above.
  Registry::Instance().TypeOf(*component)->FindOperation(op)->call(*component, arg);
  return "";
}

// JSON 3 becomes an int argument and 3.0 a float; ArgFits later lets either stand in for the
// other.
void ReadArg(const nlohmann::json& a, Arg& out, ReadContext& ctx) {
  if (a.is_boolean()) {
    out = a.get<bool>();
  } else if (a.is_number_integer()) {
    int i = 0;
    ValueCodec<int>::Read(a, i, ctx);
    out = i;
  } else if (a.is_number()) {
    float f = 0.0f;
    ValueCodec<float>::Read(a, f, ctx);
    out = f;
  } else if (a.is_string()) {
    out = a.get<std::string>();
  } else if (a.is_object() && a.contains("ref")) {
    // Filled in place once the reference resolves.
    out = Ref<GameObject>();
    // The reference is written into the variant itself, so `out` must keep its place and its
    // alternative until then.
    ValueCodec<Ref<GameObject>>::Read(a, std::get<Ref<GameObject>>(out), ctx);
  } else {
    ctx.Fail("an argument must be an int, float, bool, string or {\"ref\": ...}");
  }
}

bool Binding::Invoke(const Arg& value) const {
  GameObject* object = targetObject.get();
  if (!object) return false;
  Component* component = target.get();
  // An empty target with a type name means the component is gone; without this check the call
  // would fall through to the object's own SetActive.
  if (!component && !componentType.empty()) return false;
  std::string error;
  try {
    error = CallOperation(*object, component, call, arg ? *arg : value);
  } catch (const std::exception& e) {
    // A bound operation that fails is reported like a failing hook; the caller goes on.
    Log::Error(object->path() + ": bound call " + call + " failed: " + e.what());
    return false;
  }
  if (!error.empty()) {
    Log::Warning("Binding not called: " + error);
    return false;
  }
  return true;
}

void ValueCodec<Binding>::Read(const nlohmann::json& j, Binding& out, ReadContext& ctx) {
  if (!j.is_object() || !j.contains("target") || !j.contains("call") || !j["call"].is_string()) {
    ctx.Fail("expected {\"target\": {\"ref\": ...}, \"call\": \"Operation\", \"arg\": ...}, got " + j.dump());
  }
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "call" && key != "arg") ctx.Fail("unknown key '" + key + "' in a binding");
  }
  const nlohmann::json& t = j["target"];
  if (!t.is_object() || !t.contains("ref") || !t["ref"].is_string()) {
    ctx.Fail("a binding's target must be {\"ref\": \"Path\", \"component\": \"Type\"}");
  }
  out.call = j["call"].get<std::string>();
  out.arg.reset();
  ArgKind argKind = ArgKind::None;
  if (j.contains("arg")) {
    out.arg = Arg();
    ReadArg(j["arg"], *out.arg, ctx);
    // A reference counts as an object even if it is not resolved yet, so the kind is already known
    // for the check below.
    argKind = KindOf(*out.arg);
  }
  const std::string component = t.contains("component") && t["component"].is_string()
                                    ? t["component"].get<std::string>() : std::string();
  // The callback keeps this raw pointer, so the Binding must not move or be destroyed before the
  // reference resolves; growing a vector of bindings in between would leave it dangling.
  Binding* b = &out;
  const bool argGiven = j.contains("arg");
  ctx.DeferRef(t["ref"].get<std::string>(), [b, component, argKind, argGiven](GameObject& obj) -> std::string {
    b->targetObject.Reset(&obj);
    b->target.Reset();
    b->componentType = component;
    Component* found = nullptr;
    if (!component.empty()) {
      for (const auto& c : obj.components()) {
        // The first component with that type name wins when the object has several.
        if (ComponentTypeName(*c) == component) {
          found = c.get();
          break;
        }
      }
      if (!found) return "object '" + obj.name + "' has no component " + component;
      b->target.Reset(found);
    }
    // With no component named, `found` is null and only SetActive passes.
    return CheckOperation(found, b->call, argKind, argGiven);
  });
}

nlohmann::json ValueCodec<Binding>::Write(const Binding& b) {
  nlohmann::json j;
  GameObject* o = b.targetObject.get();
  // A target that has since gone is written as null, as is an object argument that no longer
  // exists.
  j["target"] = o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
  if (!b.componentType.empty()) j["component"] = b.componentType;
  j["call"] = b.call;
  if (b.arg) {
    std::visit(
        [&](const auto& v) {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::monostate>) {
            j["arg"] = nullptr;
          } else if constexpr (std::is_same_v<V, Ref<GameObject>>) {
            j["arg"] = v ? nlohmann::json(v->path()) : nlohmann::json(nullptr);
          } else {
            j["arg"] = v;
          }
        },
        *b.arg);
  }
  return j;
}

}  // namespace platform
