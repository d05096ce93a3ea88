#pragma once
// The part of the screen the interface keeps to: inside the cut-outs and rounded corners of a
// phone's screen (the device's insets), and inside the margin the player sets on every side (the
// setting `display.safeAreaMargin` of the settings file, in percent of the screen's shorter side,
// 0 to 20). Screen canvases lay their elements out in this rectangle as they would on a screen of
// its size; an element marked `bleed` (a full-screen backdrop) still reaches the screen's edges.
//
// SDL 2.26 tells nothing of a screen's cut-outs, so on desktop the device insets stay zero; a port
// that learns them from its system sets them here.
#include <glm/vec2.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/ui/UIRect.h"

namespace platform {

class Engine;

class SafeArea : public EngineSystem {
 public:
  static constexpr const char* kSection = "display";
  static constexpr const char* kMarginKey = "safeAreaMargin";
  static constexpr float kMaxMarginPercent = 20.0f;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  // Without the system's insets, a phone keeps the interface off rounded corners and a notch.
  static constexpr float kDefaultMarginPercent = 4.0f;
#else
  static constexpr float kDefaultMarginPercent = 0.0f;
#endif

  // Screen pixels kept clear on each side.
  struct Insets {
    float left = 0.0f, bottom = 0.0f, right = 0.0f, top = 0.0f;
  };

  // Reads the player's margin from the engine's settings file.
  explicit SafeArea(Engine& engine);

  float marginPercent() const { return marginPercent_; }
  void SetDeviceInsets(const Insets& insets) { device_ = insets; }
  const Insets& deviceInsets() const { return device_; }

  // The safe rectangle of a screen of this size, in screen pixels (origin bottom left): on each
  // side the larger of the device's inset and the player's margin.
  Rect SafeRect(glm::vec2 screenSize) const;

 private:
  float marginPercent_ = kDefaultMarginPercent;
  Insets device_;
};

}  // namespace platform
