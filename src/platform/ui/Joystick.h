#pragma once
// An on-screen stick. A press on it and the drag that follows give a direction: the offset from
// the background's centre in units of its radius, zero inside the dead zone and at most 1 long,
// restricted to one axis when asked, and snapped to -1, 0 or 1 per axis when asked. One finger
// steers it at a time: the first to press it, until it lifts; a second finger on it does nothing.
// The handle follows within `handleRange` radii. On desktop WASD, the arrow keys and a controller's d-pad (or
// else its left stick, while no action map is enabled) steer the joystick in use as a finger
// would, while no finger is on it. Those digital directions move the stick through a ramp, so that
// a tap nudges the character, a short hold walks and a long one runs: a key gives `kKeyNudge` at
// once, its travel then reaches the rim in `kKeyRampUp` seconds and comes back, on release, in the
// much shorter `kKeyRampDown`. Two keys held give the diagonal as long as one key gives its axis.
#include <glm/vec2.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class Engine;
class InputSystem;
class UIRect;

class Joystick : public Component, public PointerTarget {
 public:
  enum class AxisOptions { Both, Horizontal, Vertical };

  // The nudge lies just at the edge of a usual stick dead zone (an eighth), so that the ramp's
  // first instant already moves a character and a tap is a small step rather than nothing.
  static constexpr float kKeyNudge = 0.125f;
  static constexpr float kKeyRampUp = 0.6f;
  static constexpr float kKeyRampDown = 0.05f;

  float handleRange = 1.0f;
  float deadZone = 0.0f;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  Ref<UIRect> background;
  Ref<UIRect> handle;

  float Horizontal() const;
  float Vertical() const;
  glm::vec2 Direction() const { return {Horizontal(), Vertical()}; }

  // Drives the stick with a raw offset (in radii) as a finger there would; (0, 0) lets go.
  // Used by scripts; a finger on the stick takes precedence.
  void SetScriptedInput(glm::vec2 raw);
  // Places the joystick's own rectangle (its anchored position on the canvas).
  void SetAnchoredPosition(glm::vec2 position);
  // The joystick that is showing and enabled (the most recently shown one when several are).
  static Joystick* InUse(Engine& engine);
  // WASD / arrows / d-pad / a controller's left stick: called by the UI event system once the
  // pointer has been routed, `dt` seconds of real time after the previous frame.
  static void SteerFromDevices(Engine& engine, const InputSystem& input, float dt);
  // The keys' travel after `dt` seconds toward `target` (a unit direction or zero), and the
  // deflection that a travel gives.
  static glm::vec2 RampKeys(glm::vec2 travel, glm::vec2 target, float dt);
  static glm::vec2 KeyDeflection(glm::vec2 travel);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerDrag(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;

 protected:
  // Turns a raw offset into the stick's value (dead zone, length, axes) and moves the handle.
  void Process(glm::vec2 raw);
  void ProcessPointer(glm::vec2 screenPoint);
  void Release();
  // Screen pixels per unit of the background's anchored position, and its centre in screen pixels.
  float BackgroundScale() const;
  glm::vec2 BackgroundCenter() const;
  float BackgroundRadius() const;  // screen pixels
  bool fingerDown() const { return finger_ != 0; }
  // The event belongs to the finger that holds the stick.
  bool Holds(const PointerEvent& e) const { return finger_ != 0 && e.pointerId == finger_; }
  // Steering without a finger (keys, a controller or a script) began (true) or ended (false).
  virtual void OnSteeredWithoutFinger(bool) {}

 private:
  float Snap(float value, AxisOptions axis) const;
  void UpdateSteering();
  glm::vec2 input_{0.0f};
  glm::vec2 scripted_{0.0f};
  glm::vec2 keyTravel_{0.0f};
  int finger_ = 0;  // the pointer on the stick, 0 for none
  bool keyboard_ = false;
  bool steering_ = false;  // steered without a finger, as last reported
  unsigned long long shownOrder_ = 0;
};

template <>
struct EnumNames<Joystick::AxisOptions> {
  static std::vector<std::pair<std::string, Joystick::AxisOptions>> Values() {
    return {{"Both", Joystick::AxisOptions::Both},
            {"Horizontal", Joystick::AxisOptions::Horizontal},
            {"Vertical", Joystick::AxisOptions::Vertical}};
  }
};

}  // namespace platform
