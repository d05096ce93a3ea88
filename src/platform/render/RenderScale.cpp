/*
 * Turns the stored scale setting into the factor for the next frame. Chosen, the constructor and
 * Frame share one parser, Read, so they agree on what a stored value means. Frame compares the raw
 * setting with the one last seen, then returns a fixed share or asks the automatic scaler.
 */
#include "platform/render/RenderScale.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/store/UserSettings.h"

namespace platform {

namespace {

constexpr const char* kSection = "render";
constexpr const char* kKey = "scale";
constexpr const char* kAutoValue = "auto";

bool Offered(int choice) {
  return std::find(RenderScale::kChoices.begin(), RenderScale::kChoices.end(), choice) != RenderScale::kChoices.end();
}

int Read(const nlohmann::json* value) {
  if (!value || (value->is_string() && *value == kAutoValue)) return RenderScale::kAuto;
  if (value->is_number_integer()) {
    const auto percent = value->get<long long>();
    // Checked as long long before narrowing, as 4294967396 would typically wrap to 100. The lower
    // bound keeps a stored 0 from matching kAuto in kChoices.
    if (percent > 0 && percent <= 100 && Offered(static_cast<int>(percent))) {
      return static_cast<int>(percent);
    }
  }
  Log::Error("Settings: " + std::string(kSection) + "." + kKey + " " + value->dump() +
             " is not one of 100, 75, 50 and \"auto\"; it reads as \"auto\"");
  return RenderScale::kAuto;
}

}  // namespace

int RenderScale::Chosen(const UserSettings& settings) { return Read(settings.Find(kSection, kKey)); }

void RenderScale::Choose(UserSettings& settings, int choice) {
  if (!Offered(choice)) choice = kAuto;
  settings.Set(kSection, kKey, choice == kAuto ? nlohmann::json(kAutoValue) : nlohmann::json(choice));
}

std::string RenderScale::Text(int choice) { return choice == kAuto ? "Auto" : std::to_string(choice) + " %"; }

RenderScale::RenderScale(const UserSettings& settings, double framesPerSecond)
    : settings_(settings), auto_(framesPerSecond) {
  const nlohmann::json* value = settings_.Find(kSection, kKey);
  if (value) seen_ = *value;
  choice_ = Read(value);
}

void RenderScale::SetFrameRate(double framesPerSecond) { auto_.SetFrameRate(framesPerSecond); }

float RenderScale::Frame(std::optional<double> seconds) {
  static const nlohmann::json kNothing;
  const nlohmann::json* value = settings_.Find(kSection, kKey);
  if ((value ? *value : kNothing) != seen_) {
    // Remembering the raw value, even an invalid one, means Read logs its error once per change
    // rather than every frame.
    seen_ = value ? *value : kNothing;
    choice_ = Read(value);
    auto_.Reset();
  }
  if (choice_ != kAuto) return static_cast<float>(choice_) / 100.0f;
  return seconds ? auto_.Frame(*seconds) : auto_.scale();
}

}  // namespace platform
