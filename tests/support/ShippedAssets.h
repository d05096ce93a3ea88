#pragma once
// The shipped assets folder copied under a temporary folder, with some of its scene
// files replaced or left out: a build that lacks a scene, or whose level scene lists other courses.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "support/EngineFixture.h"

namespace testsupport {

// Scene file name (as under assets/scenes/) → its new text, or nullopt to leave the scene out.
using SceneChanges = std::map<std::string, std::optional<std::string>>;

// The new assets folder, inside `temp`. Every other file is a copy of the shipped one, so nothing
// is ever written into the shipped assets.
std::filesystem::path ShippedAssetsWith(const TempDir& temp, const SceneChanges& changes);

// The text of a shipped scene file.
std::string ShippedScene(const std::string& name);

}  // namespace testsupport
