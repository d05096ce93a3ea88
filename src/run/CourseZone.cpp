/*
 * Turns a zone number into a look by reading that entry of the settings list and writing its
 * fields through the registry's field readers. Apply works in two passes: Check reads the values
 * into scratch components, then Put reads them again into the real ones, so a bad value is found
 * before the scene changes. SetupProblems sends a throwaway environment down the same path, while
 * OnCreate sends the scene's own objects and logs the message that comes back.
 */
#include "run/CourseZone.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Registry.h"
#include "platform/data/Settings.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/ui/Texture.h"
#include "run/SceneNames.h"

namespace game {

namespace {

constexpr const char* kSettings = "zones";

// Palette values are plain colours, numbers and names: nothing in them refers to objects.
class PaletteContext : public platform::ReadContext {
 public:
  explicit PaletteContext(std::filesystem::path dir) : dir_(std::move(dir)) {}
  void DeferRef(const std::string&, Assign) override { Fail("a zone palette holds no references"); }
  std::shared_ptr<const platform::Prefab> LoadPrefab(const std::string&) override { Fail("a zone palette holds no templates"); }
  std::filesystem::path AssetsDir() const override { return dir_; }

 private:
  std::filesystem::path dir_;
};

// The list is a reference into the settings document, not a copy. A missing or wrongly typed list
// throws: Apply turns that into its message, ZoneCount lets it through to the caller.
const nlohmann::json& Zones(const std::filesystem::path& assetsDir) {
  const nlohmann::json& file = platform::Settings::Get(assetsDir, kSettings);
  const auto it = file.find("zones");
  if (it == file.end() || !it->is_array()) throw platform::DataError("settings/zones.json: expected a list \"zones\"");
  return *it;
}

// Reads every field of `values` into `scratch`, a component of the registered type `type`, to
// find what is wrong with them before anything in the scene changes.
void Check(platform::Component& scratch, const std::string& type, const nlohmann::json& values, const std::string& where,
           PaletteContext& ctx) {
  if (!values.is_object()) throw platform::DataError(where + ": expected an object of " + type + " fields");
  const platform::TypeInfo* info = platform::Registry::Instance().Find(type);
  for (const auto& [key, value] : values.items()) {
    // An unregistered type counts as having no such field, so once Check has passed, Put can use
    // both lookups untested.
    const platform::FieldInfo* field = info ? info->FindField(key) : nullptr;
    if (!field) throw platform::DataError(where + ": " + type + " has no field " + key);
    try {
      field->read(scratch, value, ctx);
    } catch (const std::exception& e) {
      // Puts the place before the reader's message: a bad field in zone 2's sun is reported under
      // "settings/zones.json: zone 2: sun", a dot and the field's name.
      throw platform::DataError(where + "." + key + ": " + e.what());
    }
  }
}

// The same values on the real component, once all of them have been read without a fault.
void Put(platform::Component& target, const std::string& type, const nlohmann::json& values, PaletteContext& ctx) {
  const platform::TypeInfo* info = platform::Registry::Instance().Find(type);
  for (const auto& [key, value] : values.items()) info->FindField(key)->read(target, value, ctx);
}

}  // namespace

int CourseZone::ZoneCount(const std::filesystem::path& assetsDir) { return static_cast<int>(Zones(assetsDir).size()); }

std::string CourseZone::Apply(int zone, platform::Environment& environment, platform::Light* sun,
                              const std::filesystem::path& assetsDir) {
  try {
    const nlohmann::json& zones = Zones(assetsDir);
    // With four entries in the list, 0 to 3 are accepted, while -1 and 4 return the message.
    if (zone < 0 || zone >= static_cast<int>(zones.size())) {
      return "zone " + std::to_string(zone) + " is not one of the " + std::to_string(zones.size()) + " in settings/zones.json";
    }
    const nlohmann::json& palette = zones[static_cast<std::size_t>(zone)];
    const std::string where = "settings/zones.json: zone " + std::to_string(zone);
    if (!palette.is_object()) return where + ": expected an object";
    // A misspelt part would otherwise be skipped without a word and the zone would keep the old
    // look.
    for (const auto& [key, value] : palette.items()) {
      if (key != "name" && key != "environment" && key != "sun") return where + ": unknown key " + key;
    }
    PaletteContext ctx(assetsDir);
    platform::Environment scratchEnvironment;
    platform::Light scratchLight;
    // Stands in for a part the zone leaves out: it passes Check and gives Put nothing to write, so
    // those fields keep their present values. It is a named local because env and light may refer
    // to it until the end of the block.
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& env = palette.contains("environment") ? palette["environment"] : none;
    const nlohmann::json& light = palette.contains("sun") ? palette["sun"] : none;
    Check(scratchEnvironment, "Environment", env, where + ": environment", ctx);
    // Checked even when sun is null, so SetupProblems, which passes no light, still reports a
    // fault in the sun's values.
    Check(scratchLight, "Light", light, where + ": sun", ctx);
    Put(environment, "Environment", env, ctx);
    if (sun) Put(*sun, "Light", light, ctx);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::vector<std::string> CourseZone::SetupProblems() const {
  platform::Environment scratch;
  const std::string problem = Apply(zone, scratch, nullptr, platform::CurrentAssetsDir());
  if (problem.empty()) return {};
  return {problem};
}

void CourseZone::OnCreate() {
  platform::GameObject* holder = platform::Find(names::kEnvironment);
  platform::Environment* environment = holder ? holder->GetComponent<platform::Environment>() : nullptr;
  if (!environment) return;
  // A missing sun object or light goes on as null, and the environment is still dressed.
  platform::GameObject* sunObject = platform::Find(names::kSun);
  const std::string problem =
      Apply(zone, *environment, sunObject ? sunObject->GetComponent<platform::Light>() : nullptr, platform::CurrentAssetsDir());
  if (!problem.empty()) platform::Log::Error(gameObject().name + ": " + problem);
}

PLATFORM_REGISTER_COMPONENT(CourseZone) { type.Field("zone", &CourseZone::zone); }

}  // namespace game
