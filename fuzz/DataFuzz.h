#pragma once
// What the data-file fuzz targets share: a headless engine on the game's own assets, so prefab
// copies, materials and clips resolve, and every component of a build written as the dump does.
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/SceneLoader.h"

namespace tcfuzz {

inline void StartEngine() {
  platform::Log::SetEcho(false);
  platform::EngineConfig config;
  config.assetsDir = TC_ASSETS_DIR;
  config.headless = true;
  // Kept for the whole run; reachable, so the leak check passes it by.
  static platform::Engine* engine = new platform::Engine(config);
  (void)engine;
}

inline void Describe(const platform::BuiltObjects& built) {
  for (const auto& o : built.all) {
    for (const auto& c : o->components()) (void)platform::DescribeComponent(*c).dump();
  }
}

}  // namespace tcfuzz
