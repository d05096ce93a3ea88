#pragma once
// The share of the window's width and height the 3D scene is drawn at, as the player chose it:
// 100, 75 or 50 percent, or Auto (the default), where AutoRenderScale picks it to hold the frame
// rate. The choice lives in the player's settings file, section "render", key "scale" (100, 75, 50
// or "auto"); the interface is always drawn at the window's full size.
//
// The window loop keeps one for its window: it takes the choice up again whenever the value in the
// settings changes (the settings window writes it there), and feeds Auto the frame times.
#include <array>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/render/AutoRenderScale.h"

namespace platform {

class UserSettings;

class RenderScale {
 public:
  static constexpr int kAuto = 0;
  // What the settings offer, from the lowest scale up, Auto last.
  static constexpr std::array<int, 4> kChoices{50, 75, 100, kAuto};

  // The choice in the settings; one that is not offered reads as Auto, with the reason in the log.
  static int Chosen(const UserSettings& settings);
  static void Choose(UserSettings& settings, int choice);
  // "Auto", "75 %".
  static std::string Text(int choice);

  RenderScale(const UserSettings& settings, double framesPerSecond);

  // The rate Auto holds (AutoRenderScale::SetFrameRate).
  void SetFrameRate(double framesPerSecond);
  // The frame just drawn took `seconds`; gives the scale to draw the next one at. A frame without
  // a measured time (a window stepped by a given frame time) leaves Auto where it is.
  float Frame(std::optional<double> seconds);
  int choice() const { return choice_; }

 private:
  const UserSettings& settings_;
  // The settings' value as last taken up.
  nlohmann::json seen_;
  int choice_ = kAuto;
  AutoRenderScale auto_;
};

}  // namespace platform
