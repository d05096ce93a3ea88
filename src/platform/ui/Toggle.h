#pragma once
// An on/off switch. A click flips `isOn` and calls the bound operations with the new value
// (a binding with its own `arg` passes that instead). `graphic` is shown only while on; game
// code may assign `isOn` directly, which moves the graphic by the end of the frame and calls nothing.
#include <vector>

#include "platform/data/Binding.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerTarget.h"

namespace platform {

class Toggle : public Component, public PointerTarget {
 public:
  bool isOn = true;
  bool interactable = true;
  std::vector<Binding> onValueChanged;
  Ref<GameObject> graphic;

  // Sets the value and calls the bindings when it changed.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnCreate() override;
  void OnStart() override;
  void OnAfterFrame() override;
  void OnPointerUp(const PointerEvent& e) override;
  bool AcceptsPointer() const override;

 private:
  void ShowGraphic();
};

}  // namespace platform
