#pragma once
// The game's own input actions: the map "Gameplay" built from the text below, with typed access
// to its six actions and a receiver interface for all of their events at once.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/CallbackContext.h"
#include "platform/input/HandlerList.h"
#include "platform/input/InputAction.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputActionMap.h"

namespace game {

class InputAct {
 public:
  // The asset text: one map, six actions, eight gamepad bindings, no control schemes.
  static const char* const kAssetText;

  class IGameplayActions {
   public:
    virtual ~IGameplayActions() = default;
    virtual void OnMove(platform::CallbackContext& context) = 0;
    virtual void OnJump(platform::CallbackContext& context) = 0;
    virtual void OnStart(platform::CallbackContext& context) = 0;
    virtual void OnLeft(platform::CallbackContext& context) = 0;
    virtual void OnRight(platform::CallbackContext& context) = 0;
    virtual void OnRevive(platform::CallbackContext& context) = 0;
  };

  class GameplayActions {
   public:
    explicit GameplayActions(InputAct& wrapper) : m_Wrapper(&wrapper) {}
    platform::InputAction& Move() const { return *m_Wrapper->m_Gameplay_Move; }
    platform::InputAction& Jump() const { return *m_Wrapper->m_Gameplay_Jump; }
    platform::InputAction& Start() const { return *m_Wrapper->m_Gameplay_Start; }
    platform::InputAction& Left() const { return *m_Wrapper->m_Gameplay_Left; }
    platform::InputAction& Right() const { return *m_Wrapper->m_Gameplay_Right; }
    platform::InputAction& Revive() const { return *m_Wrapper->m_Gameplay_Revive; }
    platform::InputActionMap& Get() const { return *m_Wrapper->m_Gameplay; }
    operator platform::InputActionMap&() const { return Get(); }
    void Enable() const { Get().Enable(); }
    void Disable() const { Get().Disable(); }
    bool enabled() const { return Get().enabled(); }
    // Replaces the receiver of all six actions' started, performed and cancelled events.
    void SetCallbacks(IGameplayActions* instance) const;

   private:
    InputAct* m_Wrapper;
  };

  // Throws std::out_of_range when the text lacks the map or one of its actions.
  InputAct();
  ~InputAct();
  InputAct(const InputAct&) = delete;
  InputAct& operator=(const InputAct&) = delete;

  void Dispose();
  platform::InputActionAsset& asset() const { return *asset_; }
  std::optional<std::string>& bindingMask() { return asset_->bindingMask; }
  std::optional<std::vector<int>>& devices() { return asset_->devices; }
  const std::vector<platform::InputControlScheme>& controlSchemes() const { return asset_->controlSchemes(); }
  bool Contains(const platform::InputAction* action) const { return asset_->Contains(action); }
  std::vector<platform::InputAction*> actions() const { return asset_->actions(); }
  void Enable() { asset_->Enable(); }
  void Disable() { asset_->Disable(); }
  GameplayActions Gameplay() { return GameplayActions(*this); }

 private:
  struct ReceiverHandlers {
    platform::InputAction* action;
    platform::HandlerId started, performed, canceled;
  };

  std::unique_ptr<platform::InputActionAsset> asset_;
  platform::InputActionMap* m_Gameplay = nullptr;
  IGameplayActions* m_GameplayActionsCallbackInterface = nullptr;
  platform::InputAction* m_Gameplay_Move = nullptr;
  platform::InputAction* m_Gameplay_Jump = nullptr;
  platform::InputAction* m_Gameplay_Start = nullptr;
  platform::InputAction* m_Gameplay_Left = nullptr;
  platform::InputAction* m_Gameplay_Right = nullptr;
  platform::InputAction* m_Gameplay_Revive = nullptr;
  std::vector<ReceiverHandlers> receiverHandlers_;
};

}  // namespace game
