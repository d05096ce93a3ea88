#pragma once
// The player's settings that are not part of the save record, in `<config dir>/settings.json`:
// one JSON object of sections ({"assist": {"gameSpeed": 80}}), each an object of values. A value
// is written to the file as soon as it changes, by writing a new file beside the old one and
// renaming it over, so the file on disk is always the old or the new one, whole.
//
// A file that cannot be read, or is not a JSON object of objects, is moved aside
// ("settings.json.bad-<time>") with an error in the log naming both paths, and the settings start
// from their defaults; one that cannot even be moved is left alone and nothing is written over
// it in this session. Sections and values the game does not know are kept as they are. What a
// value must be is for its reader to check.
//
// Game code takes the settings of its engine: engine.System<platform::UserSettings>().
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/EngineSystem.h"

namespace platform {

class Engine;

class UserSettings : public EngineSystem {
 public:
  static constexpr const char* kFileName = "settings.json";

  // The settings in the engine's config folder (the player's default folder when none is set).
  explicit UserSettings(Engine& engine);
  explicit UserSettings(const std::filesystem::path& configDir);

  // The value, or null when the file has none.
  const nlohmann::json* Find(std::string_view section, std::string_view key) const;
  // Sets the value and writes the file when it changed. False (with an error in the log) when the
  // file could not be written; the value is kept in memory either way.
  bool Set(std::string_view section, std::string_view key, nlohmann::json value);
  // Sets each value of the object `values` in the section, and writes the file once when any
  // changed. The section's other values are kept.
  bool Set(std::string_view section, const nlohmann::json& values);

  const std::filesystem::path& file() const { return path_; }
  // False when an unusable file was there and could not be moved aside: this session writes
  // nothing over it.
  bool writable() const { return writable_; }
  const nlohmann::json& values() const { return values_; }

 private:
  void Load();
  void MoveAside(const std::string& problem);
  bool Write() const;

  std::filesystem::path path_;
  nlohmann::json values_ = nlohmann::json::object();
  bool writable_ = true;
};

}  // namespace platform
