#pragma once
// The menus' windows open and close by their own animation controller's states "WindowOpen" and
// "WindowClose". A binding without a window is a fault of the scene: it fails where it is used.
#include "platform/animation/Animator.h"
#include "platform/scene/GameObject.h"

namespace game {

inline void PlayWindowState(platform::GameObject* window, const char* state) {
  if (!window) throw platform::MissingReference();
  window->RequireComponent<platform::Animator>().Play(state);
}

}  // namespace game
