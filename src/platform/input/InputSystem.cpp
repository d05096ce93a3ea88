/*
 * Gathers keyboard, pointer, focus and controller input into state that stays steady for a whole
 * frame. HandleEvent and the Simulate calls queue closures that change this state, and BeforeFrame
 * runs those that are due. Before that it clears the last frame's one-frame flags and reads pushed
 * finger events; afterwards it advances a scripted drag, polls the sticks and evaluates the action
 * maps, so the maps see the finished state. Pointers are kept twice: one entry per press in
 * pointers_, and the primary one copied into pointer_ and tied to its entry by primaryId_.
 */
#include "platform/input/InputSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputActionMap.h"
#include "platform/render/WindowEvents.h"

namespace platform {
namespace {

// Negative, so it cannot match a real controller's SDL instance id, and not -1, which SDL returns
// for an invalid one.
constexpr int kScriptedPadId = -2;

std::string Lower(std::string s) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char holds for non-ASCII bytes.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Maps by position on the pad, not by letter: SDL's A is the bottom button, hence South. A button
// without an entry here, such as the guide button, gives nullopt and HandleEvent drops it.
std::optional<GamepadButton> FromSdl(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Select;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStickPress;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStickPress;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return std::nullopt;
  }
}

float Axis(SDL_GameController* gc, SDL_GameControllerAxis axis) {
  // SDL's range is lopsided, -32768 to 32767. The lowest value divides to about -1.00003, and the
  // clamp brings it back to -1.
  return std::clamp(SDL_GameControllerGetAxis(gc, axis) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

InputSystem::InputSystem(Engine& engine) : engine_(engine) {
  // A phone's back button comes to the game (as the key below) instead of closing it.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Headless runs read no hardware, so a controller on the machine cannot change a scripted run.
  if (engine.headless()) return;
  // Registered before the controller subsystem starts, so keyboard, mouse and touch still work
  // when that start fails and the constructor returns early.
  windowListener_ = WindowEvents::Add([this](const SDL_Event& e) { HandleEvent(e); });
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(std::string("Game controllers are unavailable: ") + SDL_GetError());
    return;
  }
  sdlControllers_ = true;
  // Opens what is already plugged in. If SDL also reports these as added, OpenController finds
  // their ids in controllers_ and skips them.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

InputSystem::~InputSystem() {
  // The listener captured this, so it has to go before the members it would reach.
  if (windowListener_) WindowEvents::Remove(windowListener_);
  for (InputActionMap* m : maps_) m->Detach();
  // Controllers are closed while their SDL subsystem is still running; the quit below happens only
  // if the matching init succeeded.
  for (auto& [id, gc] : controllers_) SDL_GameControllerClose(gc);
  if (sdlControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// --- keyboard ---------------------------------------------------------------------------

namespace {

// The sets hold lower-case names. A name without capitals is looked up as it is, through the
// transparent std::less<>; only one like "Space" pays for a lowered copy.
bool Has(const std::set<std::string, std::less<>>& keys, std::string_view name) {
  if (keys.empty()) return false;
  const bool lower = std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::isupper(c); });
  return lower ? keys.find(name) != keys.end() : keys.count(Lower(std::string(name))) > 0;
}

}  // namespace

// A key pressed and released within one frame's queue answers true to KeyDown and KeyUp but false
// to KeyHeld.
bool InputSystem::KeyDown(std::string_view name) const { return Has(down_, name); }
bool InputSystem::KeyHeld(std::string_view name) const { return Has(held_, name); }
bool InputSystem::KeyUp(std::string_view name) const { return Has(up_, name); }

bool InputSystem::IsKeyName(std::string_view name) {
  // The copy supplies the terminating null that SDL needs and a string_view may lack.
  return !name.empty() && SDL_GetKeyFromName(std::string(name).c_str()) != SDLK_UNKNOWN;
}

void InputSystem::SetKeyState(const std::string& name, bool held) {
  const std::string key = Lower(name);
  // Only a change counts: a second press of a held key adds nothing to down_, and releasing a key
  // that is not held adds nothing to up_.
  if (held && !held_.count(key)) {
    held_.insert(key);
    down_.insert(key);
  } else if (!held && held_.count(key)) {
    held_.erase(key);
    up_.insert(key);
  }
}

void InputSystem::SetFocus(bool focused) {
  // Set on the change only, and it stays set for the frame even if the focus comes back within it.
  if (focused_ && !focused) focusLost_ = true;
  focused_ = focused;
  // Keys and fingers held when the focus goes never report their release to this window. The
  // fingers are cancelled rather than lifted: what they pressed lets go without a click.
  if (!focused) {
    // Loops over a copy, because SetKeyState erases from held_ and would invalidate the iterator.
    for (const std::string& key : std::vector<std::string>(held_.begin(), held_.end())) SetKeyState(key, false);
    CancelPointers();
  }
}

// --- pointers ---------------------------------------------------------------------------

bool InputSystem::anyPointerDown() const {
  // The flag lasts for the frame of the press, even when the pointer also lifted in it.
  return std::any_of(pointers_.begin(), pointers_.end(), [](const PointerState& p) { return p.down; });
}

// Finds held pointers only. A released entry stays in pointers_ until the next frame starts, but
// can no longer be moved or released again. The result points into the vector, so it is good only
// until the next press adds an entry.
PointerState* InputSystem::Pointer(int id) {
  for (PointerState& p : pointers_) {
    if (p.id == id && p.held) return &p;
  }
  return nullptr;
}

// Each press gets a fresh id, counted from 1 so that 0 can mean none. Example: the mouse goes down
// as 1 and becomes primary, then a finger goes down as 2 and does not. When 1 lifts, 2 is not
// promoted; the next press, 3, becomes primary.
int InputSystem::PressPointer(bool touch, glm::vec2 position) {
  PointerState p;
  p.id = nextPointerId_++;
  p.touch = touch;
  p.down = p.held = true;
  p.position = p.pressPosition = position;
  pointers_.push_back(p);
  if (!pointer_.held) {
    // A release earlier in the same frame stays reported.
    const bool released = pointer_.up;
    primaryId_ = p.id;
    pointer_ = p;
    pointer_.up = released;
  }
  return p.id;
}

void InputSystem::MovePointer(int id, glm::vec2 position) {
  if (PointerState* p = Pointer(id)) p->position = position;
  if (id == primaryId_) pointer_.position = position;
}

// Marks the entry instead of erasing it, so the release can be read for the rest of the frame. An
// id that is not held is ignored.
void InputSystem::ReleasePointer(int id, glm::vec2 position) {
  PointerState* p = Pointer(id);
  if (!p) return;
  p->position = position;
  p->held = false;
  p->up = true;
  if (id != primaryId_) return;
  pointer_.position = position;
  pointer_.held = false;
  pointer_.up = true;
  // pointer_ is a separate copy, so a cancel marked on the entry has to be carried over.
  pointer_.cancelled = p->cancelled;
  primaryId_ = 0;
}

void InputSystem::CancelPointers() {
  for (PointerState& p : pointers_) {
    if (!p.held) continue;
    // Must come before ReleasePointer, which copies the flag to the primary pointer.
    p.cancelled = true;
    ReleasePointer(p.id, p.position);
  }
  // With the fingers forgotten, later motion or lift events for them match nothing and are ignored
  // until they go down again.
  fingers_.clear();
  mouseId_ = 0;
  // Stops a scripted drag as well, or it would go on moving the mouse after the cancel.
  gesture_.active = false;
}

// Press and release act only on a change of state; a repeated press or release counts as a move.
void InputSystem::SetMouse(bool held, glm::vec2 position) {
  if (held && !mouseId_) {
    mouseId_ = PressPointer(false, position);
  } else if (!held && mouseId_) {
    // The exchange clears mouseId_ while passing the old id on, so the next press starts a new
    // pointer.
    ReleasePointer(std::exchange(mouseId_, 0), position);
  } else {
    MoveMouse(position);
  }
}

// The mouse also moves the primary pointer while no button is held, as a hover.
void InputSystem::MoveMouse(glm::vec2 position) {
  if (mouseId_) {
    MovePointer(mouseId_, position);
  } else if (!pointer_.held) {
    // Skipped while a finger holds the primary pointer, so a loose mouse cannot pull it away.
    pointer_.position = position;
  }
}

// Translates SDL's pair of touch and finger id into the pointer id given at the press. Motion of
// an unknown finger is dropped, since only a down event starts a pointer.
void InputSystem::SetFinger(long long touchId, long long fingerId, unsigned type, glm::vec2 position) {
  const auto it = std::find_if(fingers_.begin(), fingers_.end(),
                               [&](const Finger& f) { return f.touchId == touchId && f.fingerId == fingerId; });
  if (type == SDL_FINGERMOTION) {
    if (it != fingers_.end()) MovePointer(it->pointerId, position);
    return;
  }
  // A finger that goes down again without having been seen to lift begins a new gesture.
  if (it != fingers_.end()) {
    // Also the normal path for a lift: the finger is released and forgotten, and only a down event
    // goes on to press a new pointer.
    ReleasePointer(it->pointerId, position);
    fingers_.erase(it);
  }
  if (type == SDL_FINGERDOWN) fingers_.push_back({touchId, fingerId, PressPointer(true, position)});
}

// --- controllers ------------------------------------------------------------------------

std::vector<std::string> InputSystem::GamepadNames() const {
  std::vector<std::string> names;
  // A disconnected pad keeps its place as an empty string, so indexes here match gamepads().
  for (const Gamepad& p : pads_) names.push_back(p.connected ? p.name : std::string());
  return names;
}

// currentPad_ is not reset when its pad is unplugged; the search below stands in for it. The
// scripted pad keeps its entry, so it is current again once reconnected if no other pad was used
// meanwhile.
const Gamepad* InputSystem::currentGamepad() const {
  if (currentPad_ >= 0 && currentPad_ < static_cast<int>(pads_.size()) && pads_[currentPad_].connected) {
    return &pads_[currentPad_];
  }
  for (const Gamepad& p : pads_) {
    if (p.connected) return &p;
  }
  return nullptr;
}

// The pad must be an element of pads_, not a copy, as its index comes from its address. An index
// is kept because a pointer would dangle when pads_ grows.
void InputSystem::MarkUsed(const Gamepad& pad) { currentPad_ = static_cast<int>(&pad - pads_.data()); }

// Compares with the stored state to find the edges. A press and release in one frame set both
// flags and leave held false. Releasing does not make the pad the current one.
void InputSystem::SetPadButton(Gamepad& pad, GamepadButton b, bool held) {
  const auto i = static_cast<std::size_t>(b);
  if (held && !pad.held[i]) pad.pressedThisFrame[i] = true;
  if (!held && pad.held[i]) pad.releasedThisFrame[i] = true;
  pad.held[i] = held;
  if (held) MarkUsed(pad);
}

void InputSystem::OpenController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // A device index shifts as devices come and go; the instance id stays the same for as long as
  // the device is connected, so everything is keyed by it.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  for (const auto& [open, gc] : controllers_) {
    if (open == id) return;
  }
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    Log::Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
    return;
  }
  controllers_.emplace_back(id, gc);
  Gamepad pad;
  pad.id = id;
  const char* name = SDL_GameControllerName(gc);
  // SDL may give null for the name.
  pad.name = name && *name ? name : "Game Controller";
  pad.connected = true;
  pads_.push_back(pad);
  // Called once the pad is in pads_, so a handler already finds it there.
  deviceChanged_.Call(DeviceChange{DeviceChange::Kind::Added, pad.id, pad.name});
}

void InputSystem::CloseController(int instanceId) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (it->first != instanceId) continue;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    // The erase invalidated the iterator, so the loop must not continue.
    break;
  }
  for (Gamepad& p : pads_) {
    if (p.id != instanceId || !p.connected) continue;
    const std::string name = p.name;
    // Drops whatever was held at the moment of unplugging. The entry itself stays, which keeps the
    // other indexes into pads_ valid.
    p = Gamepad{};
    p.id = instanceId;
    p.name = name;
    deviceChanged_.Call(DeviceChange{DeviceChange::Kind::Removed, instanceId, name});
  }
}

// Sticks and triggers are polled here, while buttons arrive as events. The scripted pad has no
// entry in controllers_, so its values are left alone.
void InputSystem::PollControllers() {
  for (const auto& [id, gc] : controllers_) {
    for (Gamepad& p : pads_) {
      if (p.id != id || !p.connected) continue;
      const glm::vec2 before = p.leftStick;
      // SDL's Y axis grows downwards and is negated to point up: a stick pushed fully up reads
      // -32768, becomes -1 in Axis and ends as +1 before the dead zone.
      p.leftStick = Gamepad::ApplyDeadZone({Axis(gc, SDL_CONTROLLER_AXIS_LEFTX), -Axis(gc, SDL_CONTROLLER_AXIS_LEFTY)});
      p.rightStick =
          Gamepad::ApplyDeadZone({Axis(gc, SDL_CONTROLLER_AXIS_RIGHTX), -Axis(gc, SDL_CONTROLLER_AXIS_RIGHTY)});
      p.leftTrigger = std::max(0.0f, Axis(gc, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
      p.rightTrigger = std::max(0.0f, Axis(gc, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
      // Compared with the last frame, so a stick held still does not keep claiming the current
      // pad.
      if (p.leftStick != before) MarkUsed(p);
    }
  }
}

// Creates the entry on first use and reuses it afterwards. The reference holds only until pads_
// grows, so each closure fetches it anew.
Gamepad& InputSystem::ScriptedPad() {
  for (Gamepad& p : pads_) {
    if (p.id == kScriptedPadId) return p;
  }
  Gamepad pad;
  pad.id = kScriptedPadId;
  pad.name = kScriptedGamepadName;
  pads_.push_back(pad);
  return pads_.back();
}

// --- events from the window -------------------------------------------------------------

glm::vec2 InputSystem::WindowToScreen(glm::vec2 windowPoint, glm::ivec2 windowSize, glm::ivec2 screenSize) {
  const glm::vec2 screen(screenSize);
  // Example: a 800x600 window on a 1600x1200 screen has ratio 2, so the point (100, 50) becomes
  // pixels (200, 100) and, with Y flipped, (200, 1100).
  const glm::vec2 ratio = windowSize.x > 0 && windowSize.y > 0 ? screen / glm::vec2(windowSize) : glm::vec2(1.0f);
  const glm::vec2 pixels = windowPoint * ratio;
  return {pixels.x, screen.y - pixels.y};
}

// The window's own size where SDL still has the window, else the size its last resize gave.
glm::ivec2 InputSystem::WindowSizeOf(unsigned windowId) const {
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    glm::ivec2 size(0);
    SDL_GetWindowSize(window, &size.x, &size.y);
    return size;
  }
  return windowSize_;
}

// Converts the event at once and captures plain values, since the event itself is gone by the time
// the queue runs.
void InputSystem::HandleEvent(const SDL_Event& event) {
  const float h = static_cast<float>(engine_.screenHeight());
  const float w = static_cast<float>(engine_.screenWidth());
  const glm::ivec2 screen(engine_.screenWidth(), engine_.screenHeight());
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A repeat that arrived after SetFocus had let the key go would otherwise count as a new
      // press.
      if (event.key.repeat) break;
      // A phone's back button is the game's Escape, wherever Escape does something.
      const SDL_Keycode sym = event.key.keysym.sym == SDLK_AC_BACK ? SDLK_ESCAPE : event.key.keysym.sym;
      const std::string name = Lower(SDL_GetKeyName(sym));
      const bool held = event.type == SDL_KEYDOWN;
      // SDL gives an empty name for keys it cannot name; these are dropped.
      if (!name.empty()) Queue(0, [this, name, held] { SetKeyState(name, held); });
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Touches also arrive as mouse events; the finger events below handle them.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      const glm::vec2 p = WindowToScreen({event.button.x, event.button.y}, WindowSizeOf(event.button.windowID), screen);
      const bool held = event.type == SDL_MOUSEBUTTONDOWN;
      Queue(0, [this, p, held] { SetMouse(held, p); });
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      const glm::vec2 p = WindowToScreen({event.motion.x, event.motion.y}, WindowSizeOf(event.motion.windowID), screen);
      Queue(0, [this, p] { MoveMouse(p); });
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Fingers that SDL makes up from the mouse (where asked to) would be the mouse twice.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // Touches come as fractions from the top left. On a 1000x500 screen (0.25, 0.2) becomes
      // (250, 400).
      const glm::vec2 p(event.tfinger.x * w, h - event.tfinger.y * h);
      const long long touch = static_cast<long long>(event.tfinger.touchId);
      const long long finger = static_cast<long long>(event.tfinger.fingerId);
      const unsigned type = event.type;
      Queue(0, [this, touch, finger, type, p] { SetFinger(touch, finger, type, p); });
      break;
    }
    case SDL_WINDOWEVENT: {
      const Uint8 what = event.window.event;
      // Stored at once rather than queued, so pointer events handled after it are already
      // converted with the new size.
      if (what == SDL_WINDOWEVENT_SIZE_CHANGED) windowSize_ = {event.window.data1, event.window.data2};
      if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
        const bool focused = what == SDL_WINDOWEVENT_FOCUS_GAINED;
        Queue(0, [this, focused] { SetFocus(focused); });
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device, which is a device index; for a removed one, below, it is the instance
      // id.
      const int index = event.cdevice.which;
      if (sdlControllers_) Queue(0, [this, index] { OpenController(index); });
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const int id = event.cdevice.which;
      Queue(0, [this, id] { CloseController(id); });
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int id = event.cbutton.which;
      const auto button = FromSdl(event.cbutton.button);
      const bool held = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (!button) break;
      // The pad is looked up when the closure runs, as an OpenController queued just before it may
      // only then have added the pad.
      Queue(0, [this, id, button, held] {
        for (Gamepad& p : pads_) {
          if (p.id == id && p.connected) SetPadButton(p, *button, held);
        }
      });
      break;
    }
    default:
      break;
  }
}

// --- scripted input ---------------------------------------------------------------------

void InputSystem::SimulateKeyPress(const std::string& name) {
  Queue(0, [this, name] { SetKeyState(name, true); });
  // Waits one frame longer than the press, so the key is seen held for a frame.
  Queue(1, [this, name] { SetKeyState(name, false); });
}

void InputSystem::SimulateKey(const std::string& name, bool held) {
  Queue(0, [this, name, held] { SetKeyState(name, held); });
}

void InputSystem::SimulatePointerDown(glm::vec2 position) {
  // Scripted pointers are the mouse: they share mouseId_ with a real one.
  Queue(0, [this, position] { SetMouse(true, position); });
}

void InputSystem::SimulatePointerMove(glm::vec2 position) {
  Queue(0, [this, position] { MoveMouse(position); });
}

void InputSystem::SimulatePointerUp(glm::vec2 position) {
  Queue(0, [this, position] { SetMouse(false, position); });
}

void InputSystem::SimulateTap(glm::vec2 position) {
  SimulatePointerDown(position);
  Queue(1, [this, position] { SetMouse(false, position); });
}

void InputSystem::SimulateDrag(glm::vec2 from, glm::vec2 to, double seconds) {
  Queue(0, [this, from, to, seconds] {
    // Replaces a drag still under way. If the mouse is already held, SetMouse only moves it to the
    // start, without a new press.
    gesture_ = Gesture{from, to, std::max(0.0, seconds), 0.0, true, false};
    SetMouse(true, from);
  });
}

// Example: a drag of 0.1 s with frames of 0.05 s. Frame 1 presses at the start, frame 2 moves
// halfway, frame 3 reaches the end, and frame 4 lets go there.
void InputSystem::AdvanceGesture(double dt) {
  if (!gesture_.active) return;
  const PointerState* mouse = Pointer(mouseId_);
  // The press frame reports the start position, so movement begins a frame later.
  if (mouse && mouse->down) return;
  if (gesture_.atEnd) {
    // It has rested at the end for a frame: let go there.
    SetMouse(false, gesture_.to);
    gesture_.active = false;
    return;
  }
  gesture_.elapsed += dt;
  // Frame times add up with rounding: the end counts as reached within a microsecond.
  gesture_.atEnd = gesture_.elapsed >= gesture_.seconds - 1e-6;
  // Testing atEnd first also avoids dividing by zero: a drag of 0 seconds is at its end on its
  // first step.
  const double k = gesture_.atEnd ? 1.0 : gesture_.elapsed / gesture_.seconds;
  MoveMouse(gesture_.atEnd ? gesture_.to : gesture_.from + (gesture_.to - gesture_.from) * static_cast<float>(k));
}

void InputSystem::SimulateGamepadConnected(bool connected) {
  Queue(0, [this, connected] {
    Gamepad& pad = ScriptedPad();
    // Repeating the current state is ignored, so handlers get one call per change.
    if (pad.connected == connected) return;
    if (!connected) {
      pad = Gamepad{};
      pad.id = kScriptedPadId;
      pad.name = kScriptedGamepadName;
    }
    pad.connected = connected;
    deviceChanged_.Call(DeviceChange{connected ? DeviceChange::Kind::Added : DeviceChange::Kind::Removed, pad.id,
                                     pad.name});
  });
}

void InputSystem::SimulateGamepadStick(std::string_view stick, glm::vec2 value) {
  // Compared now, because the view may not outlive the call; the closure keeps just the bool.
  const bool left = stick == "leftStick";
  Queue(0, [this, left, value] {
    // The value stays until the next call changes it, and unlike a polled stick it passes through
    // no dead zone.
    Gamepad& pad = ScriptedPad();
    if (!pad.connected) return;
    (left ? pad.leftStick : pad.rightStick) = glm::clamp(value, glm::vec2(-1.0f), glm::vec2(1.0f));
    MarkUsed(pad);
  });
}

void InputSystem::SimulateGamepadTrigger(std::string_view trigger, float value) {
  const bool left = trigger == "leftTrigger";
  Queue(0, [this, left, value] {
    Gamepad& pad = ScriptedPad();
    if (!pad.connected) return;
    (left ? pad.leftTrigger : pad.rightTrigger) = std::clamp(value, 0.0f, 1.0f);
    MarkUsed(pad);
  });
}

void InputSystem::SimulateGamepadButton(std::string_view button, bool held) {
  const auto b = Gamepad::ButtonNamed(button);
  // An unknown button name queues nothing.
  if (!b) return;
  Queue(0, [this, b, held] {
    Gamepad& pad = ScriptedPad();
    if (pad.connected) SetPadButton(pad, *b, held);
  });
}

void InputSystem::SimulateGamepadPress(std::string_view button) {
  SimulateGamepadButton(button, true);
  const auto b = Gamepad::ButtonNamed(button);
  if (!b) return;
  // Queued only for a known button, to follow the press that SimulateGamepadButton has queued.
  Queue(1, [this, b] {
    Gamepad& pad = ScriptedPad();
    if (pad.connected) SetPadButton(pad, *b, false);
  });
}

void InputSystem::SimulateFocus(bool focused) {
  Queue(0, [this, focused] { SetFocus(focused); });
}

std::string InputSystem::PushFingerEvent(long long finger, FingerPhase phase, glm::vec2 position) {
  // Headless, SDL's event queue alone carries the finger events a script pushes: it starts with
  // the first of them.
  if (!events_.Hold()) return std::string("SDL's event queue does not start: ") + SDL_GetError();
  const glm::vec2 screen(static_cast<float>(engine_.screenWidth()), static_cast<float>(engine_.screenHeight()));
  // The position is divided by this size below.
  if (screen.x <= 0.0f || screen.y <= 0.0f) return "the screen has no size to touch";
  // A touch screen reports fractions of its size, from the top left, never beyond its edges.
  const glm::vec2 at = glm::clamp(glm::vec2(position.x / screen.x, 1.0f - position.y / screen.y), 0.0f, 1.0f);
  auto last = std::find_if(pushedFingers_.begin(), pushedFingers_.end(), [&](const auto& f) { return f.first == finger; });
  // The delta counts from the finger's last pushed position. A finger going down, or one not seen
  // before, has none and gets a delta of 0.
  const glm::vec2 from = phase == FingerPhase::Down || last == pushedFingers_.end() ? at : last->second;
  if (last == pushedFingers_.end()) last = pushedFingers_.insert(pushedFingers_.end(), {finger, at});
  last->second = at;
  if (phase == FingerPhase::Up) pushedFingers_.erase(last);
  SDL_Event e{};
  e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.timestamp = SDL_GetTicks();
  e.tfinger.touchId = kScriptedTouchId;
  e.tfinger.fingerId = finger;
  e.tfinger.x = at.x;
  e.tfinger.y = at.y;
  e.tfinger.dx = at.x - from.x;
  e.tfinger.dy = at.y - from.y;
  e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
  if (SDL_PushEvent(&e) < 0) return std::string("SDL refused the finger event: ") + SDL_GetError();
  return "";
}

// --- the frame --------------------------------------------------------------------------

void InputSystem::Queue(int framesLater, std::function<void()> apply) {
  // Zero means the next RunQueue. Entries due in the same frame run in the order they were queued.
  queue_.push_back({framesLater, std::move(apply)});
}

// Clears what lasts one frame and keeps what is held. It must run before any new input is applied,
// or that input's flags would be wiped.
void InputSystem::BeginFrameState() {
  down_.clear();
  up_.clear();
  focusLost_ = false;
  pointer_.down = false;
  pointer_.up = false;
  pointer_.cancelled = false;
  // Pointers released in the last frame were kept so their release could be read; now they go.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(), [](const PointerState& p) { return !p.held; }),
                  pointers_.end());
  for (PointerState& p : pointers_) p.down = false;
  for (Gamepad& p : pads_) {
    p.pressedThisFrame.fill(false);
    p.releasedThisFrame.fill(false);
  }
}

void InputSystem::RunQueue() {
  if (queue_.empty()) return;
  // What is due leaves the queue before it runs: it may queue more.
  due_.clear();
  // Example: an entry queued with 1 is counted down to 0 in this run and leaves the queue in the
  // next.
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->framesLeft <= 0) {
      due_.push_back(std::move(*it));
      it = queue_.erase(it);
    } else {
      --it->framesLeft;
      ++it;
    }
  }
  std::vector<Queued> now;
  now.swap(due_);
  // Whatever a closure queues lands in queue_ and waits for a later frame, even with a delay of 0.
  for (Queued& q : now) q.apply();
  // Hands the vector back so its memory is reused. The finished closures, and what they captured,
  // live until due_ is cleared.
  if (due_.empty()) due_.swap(now);
}

void InputSystem::AddMap(InputActionMap& map) {
  // A map added twice is still updated once per frame. The list does not own the maps.
  if (std::find(maps_.begin(), maps_.end(), &map) == maps_.end()) maps_.push_back(&map);
}

void InputSystem::RemoveMap(InputActionMap& map) { maps_.erase(std::remove(maps_.begin(), maps_.end(), &map), maps_.end()); }

void InputSystem::EvaluateMaps() {
  if (maps_.empty()) return;
  // Update may change maps_, so the loop walks a copy. A map enabled during it waits for the next
  // frame.
  mapsSnapshot_.assign(maps_.begin(), maps_.end());
  for (std::size_t i = 0; i < mapsSnapshot_.size(); ++i) {
    InputActionMap* m = mapsSnapshot_[i];
    // A handler may have disabled or destroyed a map further down the list.
    if (std::find(maps_.begin(), maps_.end(), m) == maps_.end()) continue;
    m->Update(*this, engine_.time().frameCount, engine_.time().realtimeSinceStartup);
  }
}

// Finger events pushed into SDL's queue since the window loop read it: in a window that is what a
// script pushed during this frame's commands, headless every finger event there is.
void InputSystem::ReadPushedFingers() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event events[16];
  // Takes up to 16 events at a time until none is left or SDL reports an error. The range covers
  // finger down, up and motion; other events stay in SDL's queue.
  for (int n; (n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION)) > 0;) {
    for (int i = 0; i < n; ++i) HandleEvent(events[i]);
  }
}

void InputSystem::BeforeFrame(Engine& engine) {
  BeginFrameState();
  // HandleEvent only queues these, so they must be read before RunQueue to count in this frame.
  ReadPushedFingers();
  RunQueue();
  // Follows RunQueue, so a drag started in this frame already has its press. Unscaled time keeps
  // it moving when game time is slowed or paused.
  AdvanceGesture(engine.time().unscaledDeltaTime);
  if (sdlControllers_) {
    // Refreshes the axis values that PollControllers reads.
    SDL_GameControllerUpdate();
    PollControllers();
  }
  EvaluateMaps();
}

}  // namespace platform
