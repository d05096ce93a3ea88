/*
 * Turns a JSON text into a tree of maps, actions and bindings, and answers lookups over it.
 * FromJson walks the text once, and small checkers throw std::invalid_argument at the first bad
 * entry, carrying a "where" prefix that grows from map to action or binding. Since the asset is
 * returned only at the end, a failed load leaves no half-built result behind. Lookups and enabling
 * then work through the maps in the order of the text.
 */
#include "platform/input/InputActionAsset.h"

#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputSystem.h"

namespace platform {
namespace {

using nlohmann::json;

// An absent optional key reads as "", but a key that is present must hold a string, so null is
// refused too. Required means present: an empty string still passes.
std::string Text(const json& j, const char* key, const std::string& where, bool required = false) {
  if (!j.contains(key)) {
    if (required) throw std::invalid_argument(where + ": missing \"" + key + "\"");
    return "";
  }
  if (!j[key].is_string()) throw std::invalid_argument(where + ": \"" + key + "\" must be a string");
  return j[key].get<std::string>();
}

bool Flag(const json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) return false;
  if (!j[key].is_boolean()) throw std::invalid_argument(where + ": \"" + key + "\" must be true or false");
  return j[key].get<bool>();
}

InputActionType TypeNamed(const std::string& name, const std::string& where) {
  if (name == "Button") return InputActionType::Button;
  if (name == "Value") return InputActionType::Value;
  if (name == "PassThrough") return InputActionType::PassThrough;
  throw std::invalid_argument(where + ": unknown action type '" + name + "' (Button, Value or PassThrough)");
}

// The whole text is compared, so "press" or "Press;Press" is refused.
void CheckInteractions(const std::string& interactions, const std::string& where) {
  if (!interactions.empty() && interactions != "Press") {
    throw std::invalid_argument(where + ": unknown interaction '" + interactions + "' (only Press)");
  }
}

// Processors and composite bindings are not read; refusing them beats silently ignoring them.
void CheckUnsupported(const std::string& processors, bool composite, const std::string& where) {
  if (!processors.empty()) throw std::invalid_argument(where + ": processors are not supported ('" + processors + "')");
  if (composite) throw std::invalid_argument(where + ": composite bindings are not supported");
}

// The offsets 10 and 11 are the lengths of the two prefixes and must change with them:
// "<Gamepad>/buttonSouth" leaves "buttonSouth" for the control check.
void CheckPath(const std::string& path, const std::string& where) {
  if (path.rfind("<Gamepad>/", 0) == 0 && Gamepad::IsControl(path.substr(10))) return;
  if (path.rfind("<Keyboard>/", 0) == 0 && InputSystem::IsKeyName(path.substr(11))) return;
  throw std::invalid_argument(where + ": unknown control path '" + path + "'");
}

}  // namespace

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const std::string& text) {
  json doc;
  try {
    // The data files' own reader: the same nesting limit and messages as a scene's.
    doc = ParseJsonText(text, "input actions");
  } catch (const DataError& e) {
    // Rethrown so that callers meet one exception type for bad text, whether the JSON or its
    // content is at fault.
    throw std::invalid_argument(e.what());
  }
  if (!doc.is_object() || !doc.contains("maps") || !doc["maps"].is_array()) {
    throw std::invalid_argument("input actions: expected {\"maps\": [...]}");
  }
  auto asset = std::make_unique<InputActionAsset>();
  asset->name_ = Text(doc, "name", "input actions");
  for (const json& m : doc["maps"]) {
    // The prefix is built before the object check, so the name is looked up only when there is an
    // object to search.
    const std::string mapWhere = "input actions: map '" + (m.is_object() ? Text(m, "name", "map") : "") + "'";
    if (!m.is_object()) throw std::invalid_argument("input actions: a map must be an object");
    // Actions keep a reference to their map and the map one to the asset, so both live on the
    // heap, where their addresses survive the growth of the vectors and the return.
    auto map = std::make_unique<InputActionMap>(*asset, Text(m, "name", mapWhere, true), Text(m, "id", mapWhere));
    // Names are unique within one map only; two maps may each have a "Jump".
    std::set<std::string> names;
    for (const json& a : m.value("actions", json::array())) {
      // An entry that is not an object contains no keys, so it fails here as missing its "name".
      const std::string where = mapWhere + ", action '" + Text(a, "name", mapWhere, true) + "'";
      const std::string name = Text(a, "name", where, true);
      if (!names.insert(name).second) throw std::invalid_argument(where + ": the name is used twice");
      const std::string interactions = Text(a, "interactions", where);
      CheckInteractions(interactions, where);
      CheckUnsupported(Text(a, "processors", where), false, where);
      map->actions_.push_back(std::make_unique<InputAction>(*map, name, Text(a, "id", where),
                                                            TypeNamed(Text(a, "type", where, true), where),
                                                            Text(a, "expectedControlType", where), interactions));
    }
    // Bindings come after the actions because each one is checked against the map's finished
    // action list.
    for (const json& b : m.value("bindings", json::array())) {
      const std::string where = mapWhere + ", binding '" + Text(b, "path", mapWhere) + "'";
      // Filled by position: the order must match the fields of InputBinding, and two swapped
      // strings would still compile.
      InputBinding binding{Text(b, "id", where),     Text(b, "name", where),         Text(b, "path", where, true),
                           Text(b, "interactions", where), Text(b, "processors", where), Text(b, "groups", where),
                           Text(b, "action", where, true), Flag(b, "isComposite", where),
                           Flag(b, "isPartOfComposite", where)};
      CheckUnsupported(binding.processors, binding.isComposite || binding.isPartOfComposite, where);
      CheckPath(binding.path, where);
      CheckInteractions(binding.interactions, where);
      if (!map->FindAction(binding.action)) {
        throw std::invalid_argument(where + ": no action '" + binding.action + "' in the map");
      }
      map->bindings_.push_back(std::move(binding));
    }
    asset->maps_.push_back(std::move(map));
  }
  for (const json& s : doc.value("controlSchemes", json::array())) {
    asset->schemes_.push_back({Text(s, "name", "control scheme"), Text(s, "bindingGroup", "control scheme")});
  }
  return asset;
}

// Names and ids are tried together map by map, so the first map matching either way wins.
InputActionMap* InputActionAsset::FindActionMap(std::string_view name, bool throwIfNotFound) const {
  for (const auto& m : maps_) {
    if (m->name() == name || m->id() == name) return m.get();
  }
  if (throwIfNotFound) throw std::out_of_range("no action map '" + std::string(name) + "'");
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view nameOrPath, bool throwIfNotFound) const {
  // Split at the first slash: "Gameplay/Jump" looks for "Jump" in the map "Gameplay" alone. A name
  // without a slash gives the first match in map order, so the qualified form is needed to reach a
  // later map's action of the same name.
  const auto slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    // The map lookup does not throw, so that a failure is reported below with the full path that
    // was asked for.
    if (InputActionMap* m = FindActionMap(nameOrPath.substr(0, slash))) {
      if (InputAction* a = m->FindAction(nameOrPath.substr(slash + 1))) return a;
    }
  } else {
    for (const auto& m : maps_) {
      if (InputAction* a = m->FindAction(nameOrPath)) return a;
    }
  }
  if (throwIfNotFound) throw std::out_of_range("no input action '" + std::string(nameOrPath) + "'");
  return nullptr;
}

// Compares addresses without reading through the pointer: an action of the same name in another
// asset does not count, and null gives false.
bool InputActionAsset::Contains(const InputAction* action) const {
  for (InputAction* a : actions()) {
    if (a == action) return true;
  }
  return false;
}

// Builds a new list on each call; the pointers do not own the actions and are valid only while the
// asset lives.
std::vector<InputAction*> InputActionAsset::actions() const {
  std::vector<InputAction*> out;
  for (const auto& m : maps_) {
    for (const auto& a : m->actions()) out.push_back(a.get());
  }
  return out;
}

// The asset keeps no flag of its own: being enabled is a state of each map, so maps switched one
// by one may differ until this call.
void InputActionAsset::Enable() {
  for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (auto& m : maps_) m->Disable();
}

}  // namespace platform
