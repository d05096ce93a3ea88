#pragma once
// The component registry: type name → factory, fields with their value kinds, and the public
// operations that buttons, sliders, animation events and scripts may call. The loader, the
// asset check and the dump all read this one list.
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/data/Arg.h"
#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"

namespace platform {

// The numbers a field takes, where a value outside them is a fault of the data (a negative
// speed, a negative wait) rather than something the component can play. Every number of the
// value is held to it: the field itself, each part of a vector, each element of a list. Floats
// are finite whatever the range: the reader refuses anything else.
struct NumberRange {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool aboveMin = false;  // min itself is refused too

  // "0 or more", "more than 0", "from 0 to 1", ...
  std::string Describe() const;
  // "" when every number of `value` lies in the range, else what is wrong, quoting the number.
  std::string Problem(const nlohmann::json& value) const;
};

struct FieldInfo {
  std::string name;
  std::string kind;
  NumberRange range;  // `read` refuses a value outside it before the field is touched
  std::function<void(Component&, const nlohmann::json&, ReadContext&)> read;
  std::function<nlohmann::json(const Component&)> write;
  // Fields that hold plain floats (a number, a vector, a colour) also read and write them
  // directly, so animation sets them every frame without going through JSON.
  int floats = 0;
  std::function<void(Component&, const float*)> setFloats;
  std::function<void(const Component&, float*)> getFloats;
};

namespace detail {
// How many floats a field type is made of; 0 for everything else.
template <class T>
constexpr int FloatCount() {
  if constexpr (std::is_same_v<T, float>) return 1;
  else if constexpr (std::is_same_v<T, glm::vec2>) return 2;
  else if constexpr (std::is_same_v<T, glm::vec3>) return 3;
  else if constexpr (std::is_same_v<T, glm::vec4>) return 4;
  else return 0;
}
template <class T>
auto* FloatsOf(T& v) {
  if constexpr (std::is_arithmetic_v<std::remove_const_t<T>>) return &v;
  else return &v.x;
}
}  // namespace detail

struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const Arg&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::shared_ptr<Component>()> create;  // empty for abstract types
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view op) const;
};

template <class C>
class TypeBuilder;

namespace detail {
// A field read through accessors is read into a copy that goes to the setter at once: a
// reference resolved after the file is built would land in that copy, so such a field cannot
// hold references.
class CopyReadContext : public ReadContext {
 public:
  explicit CopyReadContext(ReadContext& inner) : inner_(inner) {}
  void DeferRef(const std::string&, Assign) override { Fail("this field cannot hold a reference"); }
  std::shared_ptr<const Prefab> LoadPrefab(const std::string& path) override { return inner_.LoadPrefab(path); }
  std::filesystem::path AssetsDir() const override { return inner_.AssetsDir(); }

 private:
  ReadContext& inner_;
};
}  // namespace detail

class Registry {
 public:
  static Registry& Instance();

  const TypeInfo* Find(std::string_view name);
  const TypeInfo* Find(std::type_index type);
  // The component's own class, read from its kind (no search once the kind has asked).
  const TypeInfo* TypeOf(const Component& c) { return c.kind().info(); }
  std::string NameOf(const Component& c);
  std::vector<std::string> Names();

  // Used by the registration macro; the describing function runs on first use of the registry.
  void Add(std::string name, std::type_index type, std::function<std::shared_ptr<Component>()> create,
           std::function<void(TypeInfo&)> describe);

 private:
  struct Entry {
    TypeInfo info;
    std::function<void(TypeInfo&)> describe;
    bool described = false;
  };
  Entry* FindEntry(std::string_view name);
  void Describe(Entry& e);
  std::vector<std::unique_ptr<Entry>> entries_;
  std::unordered_map<std::type_index, Entry*> byType_;
  template <class C>
  friend class TypeBuilder;
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class T>
  TypeBuilder& Field(std::string name, T C::*member) {
    FieldInfo& f = info_.fields.emplace_back();
    f.name = std::move(name);
    f.kind = ValueCodec<T>::Kind();
    f.read = [member](Component& c, const nlohmann::json& j, ReadContext& ctx) {
      ValueCodec<T>::Read(j, static_cast<C&>(c).*member, ctx);
    };
    unchecked_ = f.read;
    f.write = [member](const Component& c) { return ValueCodec<T>::Write(static_cast<const C&>(c).*member); };
    if constexpr (detail::FloatCount<T>() > 0) {
      constexpr int n = detail::FloatCount<T>();
      f.floats = n;
      f.setFloats = [member](Component& c, const float* v) { std::copy_n(v, n, detail::FloatsOf(static_cast<C&>(c).*member)); };
      f.getFloats = [member](const Component& c, float* v) {
        std::copy_n(detail::FloatsOf(static_cast<const C&>(c).*member), n, v);
      };
    }
    return *this;
  }

  // A field read and written through accessors rather than a member.
  template <class T>
  TypeBuilder& Property(std::string name, std::function<T(const C&)> get, std::function<void(C&, const T&)> set) {
    FieldInfo& f = info_.fields.emplace_back();
    f.name = std::move(name);
    f.kind = ValueCodec<T>::Kind();
    f.read = [get, set](Component& c, const nlohmann::json& j, ReadContext& ctx) {
      T value = get(static_cast<const C&>(c));
      detail::CopyReadContext copy(ctx);
      ValueCodec<T>::Read(j, value, copy);
      set(static_cast<C&>(c), value);
    };
    f.write = [get](const Component& c) { return ValueCodec<T>::Write(get(static_cast<const C&>(c))); };
    unchecked_ = f.read;
    if constexpr (detail::FloatCount<T>() > 0) {
      constexpr int n = detail::FloatCount<T>();
      f.floats = n;
      f.setFloats = [get, set](Component& c, const float* v) {
        T value = get(static_cast<const C&>(c));
        std::copy_n(v, n, detail::FloatsOf(value));
        set(static_cast<C&>(c), value);
      };
      f.getFloats = [get](const Component& c, float* v) {
        T value = get(static_cast<const C&>(c));
        std::copy_n(detail::FloatsOf(value), n, v);
      };
    }
    return *this;
  }

  // Bounds on the numbers of the field just added. The loader, the data check, the script's `set`
  // and a prefab copy's `set` all refuse a value outside them, naming the field.
  TypeBuilder& Min(double min) {
    return Bound([min](NumberRange& r) {
      r.min = min;
      r.aboveMin = false;
    });
  }
  TypeBuilder& Positive() {
    return Bound([](NumberRange& r) {
      r.min = 0.0;
      r.aboveMin = true;
    });
  }
  TypeBuilder& Max(double max) {
    return Bound([max](NumberRange& r) { r.max = max; });
  }

  TypeBuilder& Op(std::string name, void (C::*m)()) {
    return AddOp(std::move(name), ArgKind::None, [m](C& c, const Arg&) { (c.*m)(); });
  }
  TypeBuilder& Op(std::string name, void (C::*m)(int)) {
    return AddOp(std::move(name), ArgKind::Int, [m](C& c, const Arg& a) { (c.*m)(ArgAs<int>(a)); });
  }
  TypeBuilder& Op(std::string name, void (C::*m)(float)) {
    return AddOp(std::move(name), ArgKind::Float, [m](C& c, const Arg& a) { (c.*m)(ArgAs<float>(a)); });
  }
  TypeBuilder& Op(std::string name, void (C::*m)(bool)) {
    return AddOp(std::move(name), ArgKind::Bool, [m](C& c, const Arg& a) { (c.*m)(ArgAs<bool>(a)); });
  }
  TypeBuilder& Op(std::string name, void (C::*m)(const std::string&)) {
    return AddOp(std::move(name), ArgKind::String, [m](C& c, const Arg& a) { (c.*m)(ArgAs<std::string>(a)); });
  }
  TypeBuilder& Op(std::string name, void (C::*m)(std::string)) {
    return AddOp(std::move(name), ArgKind::String, [m](C& c, const Arg& a) { (c.*m)(ArgAs<std::string>(a)); });
  }
  TypeBuilder& Op(std::string name, void (C::*m)(GameObject*)) {
    return AddOp(std::move(name), ArgKind::Object,
                 [m](C& c, const Arg& a) { (c.*m)(ArgAs<Ref<GameObject>>(a).get()); });
  }

  // Takes over the fields and operations of a registered base type.
  TypeBuilder& Inherit(std::string_view baseName);

 private:
  TypeBuilder& AddOp(std::string name, ArgKind kind, std::function<void(C&, const Arg&)> call) {
    info_.operations.push_back(
        OperationInfo{std::move(name), kind, [call](Component& c, const Arg& a) { call(static_cast<C&>(c), a); }});
    return *this;
  }
  // The value is checked before it is read, so a refused one never reaches the component.
  template <class F>
  TypeBuilder& Bound(F&& change) {
    if (!unchecked_) throw std::logic_error("a bound follows the field it bounds");
    FieldInfo& f = info_.fields.back();
    change(f.range);
    f.read = [read = unchecked_, range = f.range](Component& c, const nlohmann::json& j, ReadContext& ctx) {
      if (const std::string why = range.Problem(j); !why.empty()) ctx.Fail(why);
      read(c, j, ctx);
    };
    return *this;
  }
  TypeInfo& info_;
  // How the field added last reads its value, before any bound.
  std::function<void(Component&, const nlohmann::json&, ReadContext&)> unchecked_;
};

template <class C>
TypeBuilder<C>& TypeBuilder<C>::Inherit(std::string_view baseName) {
  Registry& r = Registry::Instance();
  Registry::Entry* base = r.FindEntry(baseName);
  if (base) {
    r.Describe(*base);
    info_.fields.insert(info_.fields.begin(), base->info.fields.begin(), base->info.fields.end());
    info_.operations.insert(info_.operations.begin(), base->info.operations.begin(), base->info.operations.end());
  }
  unchecked_ = nullptr;
  return *this;
}

template <class C>
struct Registrar {
  Registrar(const char* name, void (*describe)(TypeBuilder<C>&)) {
    std::function<std::shared_ptr<Component>()> create;
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
      create = [] { return Component::Make<C>(); };
    }
    TypeIdOf<C>();
    Registry::Instance().Add(name, std::type_index(typeid(C)), std::move(create), [describe](TypeInfo& info) {
      TypeBuilder<C> builder(info);
      describe(builder);
    });
  }
};

}  // namespace platform

// Registers a component class under its own name, with the fields and operations listed in the
// block that follows:  PLATFORM_REGISTER_COMPONENT(Water) { type.Field("speed", &Water::speed); }
#define PLATFORM_REGISTER_COMPONENT(Type)                                                   \
  static void tcDescribe_##Type(::platform::TypeBuilder<Type>& type);                       \
  [[maybe_unused]] static const ::platform::Registrar<Type> tcRegistrar_##Type(#Type, &tcDescribe_##Type); \
  static void tcDescribe_##Type([[maybe_unused]] ::platform::TypeBuilder<Type>& type)
