/*
 * Builds the game's input actions from an embedded JSON text and connects them to one receiver
 * object. The constructor parses the text into asset_ and looks up the map and its actions by
 * name, so the accessors in the header only follow stored pointers. SetCallbacks subscribes the
 * receiver to the events of each action and keeps the handler ids, which a later call uses to
 * unsubscribe it. Dispose ends the use of the asset, and the destructor calls it too.
 */
#include "player/InputAct.h"

#include <stdexcept>

namespace game {

// Names tie this text together: a binding finds its action through "action", and the constructor
// looks actions up by "name". A renamed action must change in its bindings and in the constructor
// as well. Two bindings may share one action, as leftShoulder and leftTrigger do for "Left".
const char* const InputAct::kAssetText = R"json({
  "name": "InputAct",
  "maps": [
    {
      "name": "Gameplay",
      "id": "5b0f3c2e-8d1a-4e6f-9a37-1c2d4e5f6a70",
      "actions": [
        {"name": "Move", "type": "PassThrough", "id": "a1e2c3d4-0001-4b5c-8d9e-0f1a2b3c4d01",
         "expectedControlType": "Vector2", "processors": "", "interactions": ""},
        {"name": "Jump", "type": "Button", "id": "a1e2c3d4-0002-4b5c-8d9e-0f1a2b3c4d02",
         "expectedControlType": "Button", "processors": "", "interactions": "Press"},
        {"name": "Start", "type": "Button", "id": "a1e2c3d4-0003-4b5c-8d9e-0f1a2b3c4d03",
         "expectedControlType": "Button", "processors": "", "interactions": "Press"},
        {"name": "Left", "type": "Button", "id": "a1e2c3d4-0004-4b5c-8d9e-0f1a2b3c4d04",
         "expectedControlType": "Button", "processors": "", "interactions": "Press"},
        {"name": "Right", "type": "Button", "id": "a1e2c3d4-0005-4b5c-8d9e-0f1a2b3c4d05",
         "expectedControlType": "Button", "processors": "", "interactions": "Press"},
        {"name": "Revive", "type": "Button", "id": "a1e2c3d4-0006-4b5c-8d9e-0f1a2b3c4d06",
         "expectedControlType": "Button", "processors": "", "interactions": "Press"}
      ],
      "bindings": [
        {"name": "", "id": "b7f8e9d0-0001-4a2b-9c3d-4e5f6a7b8c01", "path": "<Gamepad>/leftStick",
         "interactions": "", "processors": "", "groups": "", "action": "Move",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0002-4a2b-9c3d-4e5f6a7b8c02", "path": "<Gamepad>/buttonSouth",
         "interactions": "Press", "processors": "", "groups": "", "action": "Jump",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0003-4a2b-9c3d-4e5f6a7b8c03", "path": "<Gamepad>/buttonNorth",
         "interactions": "", "processors": "", "groups": "", "action": "Start",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0004-4a2b-9c3d-4e5f6a7b8c04", "path": "<Gamepad>/leftShoulder",
         "interactions": "", "processors": "", "groups": "", "action": "Left",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0005-4a2b-9c3d-4e5f6a7b8c05", "path": "<Gamepad>/leftTrigger",
         "interactions": "", "processors": "", "groups": "", "action": "Left",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0006-4a2b-9c3d-4e5f6a7b8c06", "path": "<Gamepad>/rightTrigger",
         "interactions": "", "processors": "", "groups": "", "action": "Right",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0007-4a2b-9c3d-4e5f6a7b8c07", "path": "<Gamepad>/rightShoulder",
         "interactions": "", "processors": "", "groups": "", "action": "Right",
         "isComposite": false, "isPartOfComposite": false},
        {"name": "", "id": "b7f8e9d0-0008-4a2b-9c3d-4e5f6a7b8c08", "path": "<Gamepad>/buttonWest",
         "interactions": "", "processors": "", "groups": "", "action": "Revive",
         "isComposite": false, "isPartOfComposite": false}
      ]
    }
  ],
  "controlSchemes": []
})json";

namespace {

// Fails at construction with the missing name in the message, so the accessors never have to deal
// with a null action.
platform::InputAction* Require(platform::InputActionMap& map, const char* name) {
  platform::InputAction* action = map.FindAction(name);
  if (!action) throw std::out_of_range(std::string("InputAct: no action '") + name + "' in map 'Gameplay'");
  return action;
}

}  // namespace

InputAct::InputAct() : asset_(platform::InputActionAsset::FromJson(kAssetText)) {
  // The map and action pointers are borrowed from asset_, which has to outlive their use.
  m_Gameplay = asset_->FindActionMap("Gameplay", true);
  m_Gameplay_Move = Require(*m_Gameplay, "Move");
  m_Gameplay_Jump = Require(*m_Gameplay, "Jump");
  m_Gameplay_Start = Require(*m_Gameplay, "Start");
  m_Gameplay_Left = Require(*m_Gameplay, "Left");
  m_Gameplay_Right = Require(*m_Gameplay, "Right");
  m_Gameplay_Revive = Require(*m_Gameplay, "Revive");
}

InputAct::~InputAct() { Dispose(); }

// Safe to repeat: the first call empties asset_ and later ones return at once, so the destructor
// may follow an explicit Dispose. Actions are disabled before the asset is released. Afterwards
// the stored map and action pointers must not be used, so a receiver has to be removed with
// SetCallbacks(nullptr) beforehand.
void InputAct::Dispose() {
  if (!asset_) return;
  asset_->Disable();
  asset_.reset();
}

void InputAct::GameplayActions::SetCallbacks(IGameplayActions* instance) const {
  InputAct& w = *m_Wrapper;
  // The old receiver's handlers go first; otherwise both receivers would be called for the same
  // event.
  if (w.m_GameplayActionsCallbackInterface) {
    for (const ReceiverHandlers& h : w.receiverHandlers_) {
      h.action->started.Remove(h.started);
      h.action->performed.Remove(h.performed);
      h.action->canceled.Remove(h.canceled);
    }
    // These ids are spent once removed, and keeping them would make the next call try to remove
    // them again.
    w.receiverHandlers_.clear();
  }
  w.m_GameplayActionsCallbackInterface = instance;
  // Null only unsubscribes the present receiver.
  if (!instance) return;
  using Handler = void (IGameplayActions::*)(platform::CallbackContext&);
  // Pairs each action with the method that receives it. A new action needs a row here and a larger
  // array size, or its events never reach the receiver.
  const std::array<std::pair<platform::InputAction*, Handler>, 6> routes = {{
      {w.m_Gameplay_Move, &IGameplayActions::OnMove},
      {w.m_Gameplay_Jump, &IGameplayActions::OnJump},
      {w.m_Gameplay_Start, &IGameplayActions::OnStart},
      {w.m_Gameplay_Left, &IGameplayActions::OnLeft},
      {w.m_Gameplay_Right, &IGameplayActions::OnRight},
      {w.m_Gameplay_Revive, &IGameplayActions::OnRevive},
  }};
  for (const auto& [action, handler] : routes) {
    // The receiver is held by plain pointer, so it must stay alive until it is replaced or
    // removed. The handler is copied into a capture of its own because a structured binding cannot
    // be captured directly before C++20.
    auto call = [instance, method = handler](platform::CallbackContext& c) { (instance->*method)(c); };
    // The same call is added to started, performed and canceled, so one press can reach the
    // receiver's method several times. Each Add returns its own id, and all three are stored
    // because each list is cleared separately.
    w.receiverHandlers_.push_back(
        {action, action->started.Add(call), action->performed.Add(call), action->canceled.Add(call)});
  }
}

}  // namespace game
