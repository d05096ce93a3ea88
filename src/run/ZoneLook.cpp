/*
 * Turns one zone's entry in the settings file into field values on live components, finding each
 * field by name in the type registry. Apply reads a palette twice: first into throwaway
 * components, where a fault surfaces as an exception, then into the real ones. Dress runs it at
 * the start and whenever the zone field changes, and logs what went wrong; SetupProblems runs it
 * for each zone against a scratch environment and collects the answers.
 */
#include "run/ZoneLook.h"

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
#include "run/ZoneMusic.h"
#include "save/SaveData.h"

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

// The result refers into the document Settings::Get hands out, so that document must outlive the
// use of it. A missing or wrong list throws, which Apply and SetupProblems turn into text.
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
  // An unregistered type leaves this null, and the first key is then reported as an unknown field.
  const platform::TypeInfo* info = platform::Registry::Instance().Find(type);
  for (const auto& [key, value] : values.items()) {
    const platform::FieldInfo* field = info ? info->FindField(key) : nullptr;
    if (!field) throw platform::DataError(where + ": " + type + " has no field " + key);
    // The reader's message gains the path to the value, so a fault in the sun of zone 2 begins
    // "settings/zones.json: zone 2: sun." and the key.
    try {
      field->read(scratch, value, ctx);
    } catch (const std::exception& e) {
      throw platform::DataError(where + "." + key + ": " + e.what());
    }
  }
}

// The same values on the real component, once all of them have been read without a fault.
void Put(platform::Component& target, const std::string& type, const nlohmann::json& values, PaletteContext& ctx) {
  const platform::TypeInfo* info = platform::Registry::Instance().Find(type);
  // FindField is used without a test because Check has already found each of these keys; Put must
  // not run before it.
  for (const auto& [key, value] : values.items()) info->FindField(key)->read(target, value, ctx);
}

}  // namespace

int ZoneLook::ZoneCount(const std::filesystem::path& assetsDir) { return static_cast<int>(Zones(assetsDir).size()); }

std::string ZoneLook::Apply(int zone, platform::Environment& environment, platform::Light* sun,
                              const std::filesystem::path& assetsDir) {
  try {
    const nlohmann::json& zones = Zones(assetsDir);
    if (zone < 0 || zone >= static_cast<int>(zones.size())) {
      return "zone " + std::to_string(zone) + " is not one of the " + std::to_string(zones.size()) + " in settings/zones.json";
    }
    const nlohmann::json& palette = zones[static_cast<std::size_t>(zone)];
    const std::string where = "settings/zones.json: zone " + std::to_string(zone);
    if (!palette.is_object()) return where + ": expected an object";
    for (const auto& [key, value] : palette.items()) {
      // An unknown key is an error, so a misspelt section name is reported and not silently
      // ignored.
      if (key != "name" && key != "environment" && key != "sun") return where + ": unknown key " + key;
    }
    PaletteContext ctx(assetsDir);
    platform::Environment scratchEnvironment;
    platform::Light scratchLight;
    // Stands in for an absent section: an empty object passes Check and sets no field. It is a
    // named local because the references below may point at it.
    const nlohmann::json none = nlohmann::json::object();
    const nlohmann::json& env = palette.contains("environment") ? palette["environment"] : none;
    const nlohmann::json& light = palette.contains("sun") ? palette["sun"] : none;
    // Both sections are checked before either is put on, so a fault in the sun leaves the
    // environment untouched too. A field the palette leaves out keeps the value it had.
    Check(scratchEnvironment, "Environment", env, where + ": environment", ctx);
    Check(scratchLight, "Light", light, where + ": sun", ctx);
    Put(environment, "Environment", env, ctx);
    if (sun) Put(*sun, "Light", light, ctx);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::vector<std::string> ZoneLook::SetupProblems() const {
  const std::filesystem::path assets = platform::CurrentAssetsDir();
  std::vector<std::string> problems;
  int count = 0;
  try {
    count = ZoneCount(assets);
  } catch (const std::exception& e) {
    return {e.what()};
  }
  // With four zones in the file, -1 to 3 are accepted.
  if (zone < -1 || zone >= count) {
    return {"zone " + std::to_string(zone) + " is not -1 (the level slot's) nor one of the " + std::to_string(count) +
            " in settings/zones.json"};
  }
  // Every zone's palette is read as the level would, so a fault in any shows here.
  for (int z = 0; z < count; ++z) {
    platform::Environment scratch;
    // No light is passed, yet the sun section is still checked, since Apply reads it into a
    // scratch light first.
    if (std::string problem = Apply(z, scratch, nullptr, assets); !problem.empty()) problems.push_back(problem);
  }
  return problems;
}

// A zone of 0 or more is returned without a range check, which Apply makes. A negative one is
// looked up from the current level slot, and without the music's table or the record the answer is
// zone 0.
int ZoneLook::ResolvedZone() const {
  if (zone >= 0) return zone;
  const platform::GameObject* music = platform::Find(names::kMusic);
  const ZoneMusic* zones = music ? music->GetComponent<ZoneMusic>() : nullptr;
  const platform::GameObject* data = platform::Find(names::kDataManager);
  const SaveData* record = data ? data->GetComponent<SaveData>() : nullptr;
  if (!zones || !record) return 0;
  return ZoneMusic::ZoneOf(zones->zoneStarts, record->currentLevel);
}

// Before the first frame, so the level never shows in another zone's look.
void ZoneLook::OnStart() { Dress(); }

void ZoneLook::OnFrame() {
  // Only the field is compared, so a new currentLevel while zone stays -1 does not change the
  // look.
  if (zone != dressedFor_) Dress();
}

void ZoneLook::Dress() {
  // Set before Apply can fail, so a bad zone is logged once and not on each frame.
  dressedFor_ = zone;
  platform::Environment& environment = gameObject().RequireComponent<platform::Environment>();
  platform::GameObject* sunObject = platform::Find(names::kSun);
  const std::string problem = Apply(ResolvedZone(), environment, sunObject ? sunObject->GetComponent<platform::Light>() : nullptr,
                                    platform::CurrentAssetsDir());
  if (!problem.empty()) platform::Log::Error(gameObject().name + ": " + problem);
}

PLATFORM_REGISTER_COMPONENT(ZoneLook) { type.Field("zone", &ZoneLook::zone); }

}  // namespace game
