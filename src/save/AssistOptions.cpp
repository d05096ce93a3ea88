/*
 * Each setter stores its one value in the settings and then runs Load, so the caller gets what a
 * fresh read yields and no copy is kept here. Load takes each option through a reader that checks
 * its JSON kind, and for the speed also its range and step, before falling back to the default.
 * The slider functions convert between percent and tens.
 */
#include "save/AssistOptions.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/UserSettings.h"

namespace game {

namespace {

constexpr const char* kSection = "assist";
constexpr const char* kGameSpeed = "gameSpeed";
constexpr const char* kLedgeGrace = "ledgeGrace";
constexpr const char* kTutorialLine = "tutorialLine";

platform::UserSettings& Settings() { return platform::Engine::Current().System<platform::UserSettings>(); }

// Only logs: the refused value stays in the settings, so every later Load reports it again.
void Refuse(const char* key, const nlohmann::json& value, const std::string& wanted, const std::string& fallback) {
  platform::Log::Error("Settings: " + std::string(kSection) + "." + key + " " + value.dump() + " is not " + wanted +
                       "; it reads as " + fallback);
}

bool ReadBool(const platform::UserSettings& settings, const char* key, bool fallback) {
  const nlohmann::json* value = settings.Find(kSection, key);
  // An option that was never set takes its default silently; a 1 or a quoted "true" is present but
  // not a boolean, so it is logged.
  if (!value) return fallback;
  if (value->is_boolean()) return value->get<bool>();
  Refuse(key, *value, "true or false", fallback ? "true" : "false");
  return fallback;
}

bool OfferedSpeed(const nlohmann::json& value) {
  if (!value.is_number_integer()) return false;
  // Read wide, so a number too large for int is not narrowed before the range check. 70 passes, 75
  // fails the step, and 80.0 has already failed as a non-integer.
  const auto speed = value.get<long long>();
  return speed >= AssistOptions::kSlowestSpeed && speed <= AssistOptions::kFullSpeed &&
         speed % AssistOptions::kSpeedStep == 0;
}

int ReadSpeed(const platform::UserSettings& settings) {
  const nlohmann::json* value = settings.Find(kSection, kGameSpeed);
  if (!value) return AssistOptions::kFullSpeed;
  if (OfferedSpeed(*value)) return value->get<int>();
  Refuse(kGameSpeed, *value, "one of 100, 90, 80, 70, 60 and 50", std::to_string(AssistOptions::kFullSpeed));
  return AssistOptions::kFullSpeed;
}

}  // namespace

AssistOptions AssistOptions::Load() {
  const platform::UserSettings& settings = Settings();
  AssistOptions options;
  options.gameSpeed = ReadSpeed(settings);
  options.ledgeGrace = ReadBool(settings, kLedgeGrace, options.ledgeGrace);
  options.tutorialLine = ReadBool(settings, kTutorialLine, options.tutorialLine);
  return options;
}

AssistOptions AssistOptions::SetGameSpeed(int speed) {
  Settings().Set(kSection, kGameSpeed, speed);
  return Load();
}

AssistOptions AssistOptions::SetLedgeGrace(bool on) {
  Settings().Set(kSection, kLedgeGrace, on);
  return Load();
}

AssistOptions AssistOptions::SetTutorialLine(bool on) {
  Settings().Set(kSection, kTutorialLine, on);
  return Load();
}

int AssistOptions::SpeedOfSlider(float value) {
  // Rounds to a whole ten first, then clamps: 7.4 gives 70, while 3 gives 30 and is raised to 50.
  const long speed = std::lround(value) * kSpeedStep;
  return static_cast<int>(std::clamp<long>(speed, kSlowestSpeed, kFullSpeed));
}

float AssistOptions::SliderOfSpeed(int speed) { return static_cast<float>(speed / kSpeedStep); }

std::string AssistOptions::SpeedText(int speed) { return std::to_string(speed) + " %"; }

}  // namespace game
