// Fuzz target: a data file as the loader reads it. Any text is parsed, built as a scene or a
// prefab against the game's own assets (so prefab copies, materials and clips resolve),
// references resolved, set-ups checked and every component written as the dump writes it. A
// bad file must end in a DataError; anything else that escapes, or a sanitizer report, is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneLoader.h"

namespace {

platform::Engine* gEngine = nullptr;

void Describe(const platform::BuiltObjects& built) {
  for (const auto& o : built.all) {
    for (const auto& c : o->components()) (void)platform::DescribeComponent(*c).dump();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetEcho(false);
  platform::EngineConfig config;
  config.assetsDir = TC_ASSETS_DIR;
  config.headless = true;
  gEngine = new platform::Engine(config);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const nlohmann::json doc = platform::ParseJsonText(text, "fuzz.json");
    if (doc.is_object() && doc.contains("object")) {
      if (!doc["object"].is_object()) return 0;
      const auto prefab = platform::Prefab::FromJson("fuzz.json", doc["object"]);
      Describe(platform::BuildPrefab(*prefab, TC_ASSETS_DIR));
    } else {
      Describe(platform::LoadSceneJson(doc, "fuzz.json", TC_ASSETS_DIR).objects);
    }
  } catch (const platform::DataError&) {
    // Refused with its reasons: what bad data should do.
  }
  platform::Log::ClearCaptured();
  return 0;
}
