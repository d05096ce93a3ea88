/*
 * Keeps the list of component types and judges numbers against a field's range. Add stores a
 * type's name, factory and describing function without running the latter; the first Find for that
 * type runs it and so fills in the fields and operations. Waiting until then lets a type inherit
 * from a base that is registered later during start-up. Lookups return pointers into the stored
 * entries, or null when nothing matches.
 */
#include "platform/data/Registry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"

namespace platform {

namespace {

// Six significant digits without trailing zeros: 0.5 stays 0.5, while 1234567 becomes 1.23457e+06.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

std::string NumberRange::Describe() const {
  const bool low = min > -std::numeric_limits<double>::infinity();
  const bool high = max < std::numeric_limits<double>::infinity();
  if (low && high) return aboveMin ? "more than " + Number(min) + " and at most " + Number(max)
                                   : "from " + Number(min) + " to " + Number(max);
  if (low) return aboveMin ? "more than " + Number(min) : Number(min) + " or more";
  if (high) return "at most " + Number(max);
  return "any number";
}

// Recurses into arrays and prefixes the index: with a range of 0 to 1, [0.5, 2] gives "[1]: must
// be from 0 to 1, got 2". Other kinds of value pass here, which leaves a wrong type to the field's
// reader.
std::string NumberRange::Problem(const nlohmann::json& value) const {
  if (value.is_number()) {
    const double v = value.get<double>();
    if (v < min || (aboveMin && v == min) || v > max) return "must be " + Describe() + ", got " + value.dump();
    return "";
  }
  if (!value.is_array()) return "";
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (std::string why = Problem(value[i]); !why.empty()) return "[" + std::to_string(i) + "]: " + why;
  }
  return "";
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view op) const {
  for (const auto& o : operations) {
    if (o.name == op) return &o;
  }
  return nullptr;
}

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

void Registry::Add(std::string name, std::type_index type, std::function<std::shared_ptr<Component>()> create,
                   std::function<void(TypeInfo&)> describe) {
  auto e = std::make_unique<Entry>();
  e->info.name = std::move(name);
  e->info.type = type;
  e->info.create = std::move(create);
  e->describe = std::move(describe);
  // The map holds raw pointers; each entry is its own allocation, so they stay valid as entries_
  // grows.
  byType_.emplace(type, e.get());
  entries_.push_back(std::move(e));
}

Registry::Entry* Registry::FindEntry(std::string_view name) {
  for (auto& e : entries_) {
    if (e->info.name == name) return e.get();
  }
  return nullptr;
}

void Registry::Describe(Entry& e) {
  if (e.described) return;
  // Set before the call, so a description that leads back to this entry returns instead of
  // recursing.
  e.described = true;
  if (e.describe) e.describe(e.info);
}

const TypeInfo* Registry::Find(std::string_view name) {
  Entry* e = FindEntry(name);
  if (!e) return nullptr;
  Describe(*e);
  return &e->info;
}

const TypeInfo* Registry::Find(std::type_index type) {
  const auto it = byType_.find(type);
  if (it == byType_.end()) return nullptr;
  Describe(*it->second);
  return &it->second->info;
}

std::string Registry::NameOf(const Component& c) {
  const TypeInfo* t = TypeOf(c);
  return t ? t->name : std::string(typeid(c).name());
}

std::vector<std::string> Registry::Names() {
  std::vector<std::string> out;
  for (auto& e : entries_) out.push_back(e->info.name);
  // Registration order across source files is not fixed, so sorting keeps the list stable.
  std::sort(out.begin(), out.end());
  return out;
}

std::string ComponentTypeName(const Component& c) { return Registry::Instance().NameOf(c); }

void ReadContext::Fail(const std::string& message) const { throw FieldError(message); }

std::filesystem::path ReadContext::AssetsDir() const {
  if (const Engine* e = Engine::TryCurrent()) return e->config().assetsDir;
  return DefaultAssetsDir();
}

}  // namespace platform
