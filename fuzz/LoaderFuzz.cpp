// Fuzz target: a data file as the loader reads it. Any text is parsed, built as a scene or a
// prefab against the game's own assets (so prefab copies, materials and clips resolve),
// references resolved, set-ups checked and every component written as the dump writes it. A
// bad file must end in a DataError; anything else that escapes, or a sanitizer report, is a
// finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "DataFuzz.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tcfuzz::StartEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const nlohmann::json doc = platform::ParseJsonText(text, "fuzz.json");
    if (doc.is_object() && doc.contains("object")) {
      if (!doc["object"].is_object()) return 0;
      const auto prefab = platform::Prefab::FromJson("fuzz.json", doc["object"]);
      tcfuzz::Describe(platform::BuildPrefab(*prefab, TC_ASSETS_DIR));
    } else {
      tcfuzz::Describe(platform::LoadSceneJson(doc, "fuzz.json", TC_ASSETS_DIR).objects);
    }
  } catch (const platform::DataError&) {
    // Refused with its reasons: what bad data should do.
  }
  platform::Log::ClearCaptured();
  return 0;
}
