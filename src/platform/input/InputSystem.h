#pragma once
// Keyboard, pointers and game controllers, read once at the start of each frame (phase 1), and
// the enabled action maps evaluated right after. In a window the window loop hands SDL's events
// (through WindowEvents) to HandleEvent; finger events pushed into SDL's queue since then (the
// script's touches) are read from it at the frame's start, headless too. Scripts and tests feed
// the other paths through the Simulate* calls.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/input/DeviceChange.h"
#include "platform/input/EventQueue.h"
#include "platform/input/Gamepad.h"
#include "platform/input/HandlerList.h"
#include "platform/input/PointerState.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class Engine;
class InputActionMap;

class InputSystem : public EngineSystem {
 public:
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;

  // --- keyboard: keys by lower-case name ("space", "escape", "a", "up", "left", "return") ---
  bool KeyDown(std::string_view name) const;  // went down this frame
  bool KeyHeld(std::string_view name) const;
  bool KeyUp(std::string_view name) const;  // was released this frame
  // Whether SDL knows a key of that name.
  static bool IsKeyName(std::string_view name);

  // --- pointers ---
  // The primary pointer: the first pointer (the mouse or a finger) that goes down while the
  // primary one is not held, until it lifts; a second finger never takes it over. What reads
  // "the pointer" (a drag to scroll, a tap on the world) reads this one.
  const PointerState& pointer() const { return pointer_; }
  // Every pointer held in this frame or released in it, the mouse and each finger apart, in the
  // order they went down.
  const std::vector<PointerState>& pointers() const { return pointers_; }
  // Some pointer went down in this frame.
  bool anyPointerDown() const;

  // --- game controllers ---
  // One entry per controller seen since start: its name while connected, "" once it is gone.
  std::vector<std::string> GamepadNames() const;
  const std::vector<Gamepad>& gamepads() const { return pads_; }
  // The connected controller used last (the first connected one until a button or stick moves).
  const Gamepad* currentGamepad() const;
  HandlerList<const DeviceChange&>& deviceChanged() { return deviceChanged_; }

  // --- the window's input focus ---
  bool hasFocus() const { return focused_; }
  // The window lost the focus in this frame (the player switched to another program).
  bool focusLost() const { return focusLost_; }

  // Desktop controls: keyboard, mouse, on-screen stick and a controller all steer at once, and a
  // controller may come and go during a level. A phone build keeps one device for the whole level.
  bool desktopControls = kDesktopBuild;
#if defined(__ANDROID__) || defined(__IPHONEOS__)
  static constexpr bool kDesktopBuild = false;
#else
  static constexpr bool kDesktopBuild = true;
#endif

  // --- events from the window loop ---
  void HandleEvent(const SDL_Event& event);
  // A mouse position in window coordinates (top-down, in the desktop's points) as a screen point
  // (bottom-up, in the drawable's pixels). On a HiDPI display the drawable has more pixels than
  // the window has points; a window size of 0 counts as the screen's own.
  static glm::vec2 WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 screenSize);

  // --- the same paths for scripts and tests; all take effect at the next frame's phase 1 ---
  // The key goes down in the next frame and up in the one after.
  void SimulateKeyPress(const std::string& name);
  void SimulateKey(const std::string& name, bool held);
  void SimulatePointerDown(glm::vec2 position);
  void SimulatePointerMove(glm::vec2 position);
  void SimulatePointerUp(glm::vec2 position);
  // Down in the next frame, up in the frame after.
  void SimulateTap(glm::vec2 position);
  // Down at `from`, moving to `to` over `seconds` of real time, up there the frame after.
  void SimulateDrag(glm::vec2 from, glm::vec2 to, double seconds);
  // The scripted controller ("Scripted Gamepad"), connected or unplugged.
  void SimulateGamepadConnected(bool connected);
  void SimulateGamepadStick(std::string_view stick, glm::vec2 value);  // "leftStick" / "rightStick"
  void SimulateGamepadTrigger(std::string_view trigger, float value);  // "leftTrigger" / "rightTrigger"
  // The button (by control name, "buttonSouth") goes down next frame and up in the one after.
  void SimulateGamepadPress(std::string_view button);
  void SimulateGamepadButton(std::string_view button, bool held);
  void SimulateFocus(bool focused);
  // Pushes a real SDL finger event (finger `finger` of the scripted touch screen) into SDL's
  // queue, read back at the next frame's start like a device's. Screen pixels, origin bottom left.
  // "" or why SDL refused it.
  enum class FingerPhase { Down, Move, Up };
  std::string PushFingerEvent(long long finger, FingerPhase phase, glm::vec2 position);

  // Some action map is enabled: controllers are then the game's, read through its actions.
  bool actionMapsEnabled() const { return !maps_.empty(); }
  // Action maps that are enabled; called by InputActionMap.
  void AddMap(InputActionMap& map);
  void RemoveMap(InputActionMap& map);

  void BeforeFrame(Engine& engine) override;

  static constexpr const char* kScriptedGamepadName = "Scripted Gamepad";
  // The touch screen the script's fingers are on.
  static constexpr long long kScriptedTouchId = 0x5343;

 private:
  struct Queued {
    int framesLeft = 0;
    std::function<void()> apply;
  };
  struct Gesture {
    glm::vec2 from{0.0f}, to{0.0f};
    double seconds = 0.0, elapsed = 0.0;
    bool active = false;
    bool atEnd = false;
  };
  void Queue(int framesLater, std::function<void()> apply);
  void BeginFrameState();
  void RunQueue();
  void AdvanceGesture(double dt);
  void PollControllers();
  void OpenController(int deviceIndex);
  void CloseController(int instanceId);
  Gamepad& ScriptedPad();
  void SetKeyState(const std::string& name, bool held);
  void SetFocus(bool focused);
  PointerState* Pointer(int id);
  int PressPointer(bool touch, glm::vec2 position);
  void MovePointer(int id, glm::vec2 position);
  void ReleasePointer(int id, glm::vec2 position);
  void CancelPointers();
  void SetMouse(bool held, glm::vec2 position);
  void MoveMouse(glm::vec2 position);
  void SetFinger(long long touchId, long long fingerId, unsigned type, glm::vec2 position);
  void ReadPushedFingers();
  void SetPadButton(Gamepad& pad, GamepadButton b, bool held);
  void MarkUsed(const Gamepad& pad);
  void EvaluateMaps();
  glm::ivec2 WindowSizeOf(unsigned windowId) const;

  Engine& engine_;
  bool sdlControllers_ = false;
  EventQueue events_;  // for pushed finger events where no window reads SDL's queue
  int windowListener_ = 0;
  // By lower-case name; looked up without building a string.
  std::set<std::string, std::less<>> held_, down_, up_;
  bool focused_ = true;
  bool focusLost_ = false;
  glm::ivec2 windowSize_{0};  // in points, as the last resize said; 0 until one does
  PointerState pointer_;
  int primaryId_ = 0;  // the pointer the primary one follows while held, 0 for none
  std::vector<PointerState> pointers_;
  int nextPointerId_ = 1;
  int mouseId_ = 0;  // the mouse's pointer while its button is held
  struct Finger {
    long long touchId = 0, fingerId = 0;
    int pointerId = 0;
  };
  std::vector<Finger> fingers_;  // fingers on the screen, by SDL's ids
  // The last position pushed for each scripted finger (screen fractions), for the motion deltas.
  std::vector<std::pair<long long, glm::vec2>> pushedFingers_;
  std::vector<Gamepad> pads_;
  std::vector<std::pair<int, _SDL_GameController*>> controllers_;
  int currentPad_ = -1;  // index into pads_
  std::deque<Queued> queue_;
  std::vector<Queued> due_;
  std::vector<InputActionMap*> mapsSnapshot_;
  Gesture gesture_;
  HandlerList<const DeviceChange&> deviceChanged_;
  std::vector<InputActionMap*> maps_;
};

}  // namespace platform
