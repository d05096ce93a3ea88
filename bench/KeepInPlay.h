#pragma once
// Holds a level run in play and the character on its start platform: the clock and the water
// are held, and the character walks to and fro there; it is put back (and counted) should it
// ever leave.
#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Joystick.h"
#include "run/Manager.h"
#include "water/Water.h"

namespace tcbench {

class KeepInPlay {
 public:
  explicit KeepInPlay(platform::Engine& e)
      : manager_(e.Find("Manager")->RequireComponent<game::Manager>()),
        water_(e.Find("Water")->RequireComponent<game::Water>()),
        player_(*e.Find("PlayerPrefab")),
        start_(player_.transform().position()),
        engine_(e) {}

  void Frame(int frame) {
    manager_.timer = 60.0f;
    water_.moveSpeed = 0.0f;
    if (auto* stick = platform::Joystick::InUse(engine_)) stick->SetScriptedInput({(frame / 12) % 2 ? 0.25f : -0.25f, 0.0f});
    const glm::vec3 p = player_.transform().position();
    if (glm::distance(p, start_) > 4.0f) {
      player_.transform().SetPosition(start_);
      player_.RequireComponent<platform::Rigidbody>().velocity = glm::vec3(0.0f);
      ++putBack;
    }
  }
  int putBack = 0;

 private:
  game::Manager& manager_;
  game::Water& water_;
  platform::GameObject& player_;
  glm::vec3 start_;
  platform::Engine& engine_;
};

}  // namespace tcbench
