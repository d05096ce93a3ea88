/*
 * Shows timed power-ups in a few shared panels and lights the green-coin icons. `Activate` claims
 * the first free slot and starts `CountDown`, which rewrites the number each frame, plays the exit
 * and releases the slot. The busy flags are the only link between the two, so a claimed slot needs
 * a running countdown to become free again.
 */
#include "player/PowerUpUI.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"

namespace game {

namespace {
const glm::vec4 kLit{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kDimmed{0.0f, 0.0f, 0.0f, 0.5f};
}  // namespace

// Returns a reference, so callers both test and set the flag through it.
bool& PowerUpUI::busy(int number) {
  switch (number) {
    case 0:
      return active01;
    case 1:
      return active02;
    case 2:
      return active03;
    default:
      throw std::out_of_range("no message slot " + std::to_string(number));
  }
}

void PowerUpUI::Activate(int type, int /*activeNumber*/, float timer) {
  int number = 0;
  while (number < kSlots && busy(number)) ++number;
  if (number == kSlots) return;
  if (static_cast<std::size_t>(number) >= messages.size()) {
    platform::Log::Error("'" + gameObject().path() + "' has no message panel for slot " + std::to_string(number + 1));
    return;
  }
  // Claimed only after the panel is known to exist; a slot claimed earlier would stay busy with no
  // countdown to free it.
  busy(number) = true;
  const platform::Ref<platform::GameObject>& message = messages[static_cast<std::size_t>(number)];
  platform::Image& icon = message->transform().RequireChild(1).gameObject().RequireComponent<platform::Image>();
  // Types start at 1 and the list at 0, so type 3 takes `sprites[2]`. A type without an icon keeps
  // the panel's previous one and still counts down.
  if (type >= 1 && static_cast<std::size_t>(type) <= sprites.size()) {
    icon.sprite = sprites[static_cast<std::size_t>(type - 1)];
  } else {
    platform::Log::Error("'" + gameObject().path() + "' has no icon for pick-up type " + std::to_string(type));
  }
  message->RequireComponent<platform::Animator>().SetTrigger("Enter");
  platform::Text& counter = message->transform().RequireChild(0).gameObject().RequireComponent<platform::Text>();
  StartRoutine(CountDown(message, timer, platform::Ref<platform::Text>(&counter), number));
}

// The first number shows in the frame of the activation: the routine runs up to its first wait
// when it is started.
platform::Routine PowerUpUI::CountDown(platform::Ref<platform::GameObject> message, float timer,
                                       platform::Ref<platform::Text> counter, int number) {
  while (timer > 0.0f) {
    // Time is taken off before the text is written, so the last pass can go slightly below zero;
    // -0.01 still rounds to 0.
    timer -= platform::Time::deltaTime();
    // lrint rounds half-way cases to the even neighbour in the default rounding mode.
    counter->text = std::to_string(std::lrint(timer));
    co_await platform::NextFrame{};
  }
  message->RequireComponent<platform::Animator>().SetTrigger("Exit");
  busy(number) = false;
}

void PowerUpUI::GreenCoinActivation(int index) {
  if (index == 0) {
    for (const auto& slot : greenCoinSprs) slot->color = kDimmed;
    return;
  }
  // A fourth green coin in a level has no slot to light; the coin still counts.
  if (index < 0 || static_cast<std::size_t>(index) > greenCoinSprs.size()) {
    platform::Log::Error("'" + gameObject().path() + "' has no green-coin slot " + std::to_string(index));
    return;
  }
  // Only the given slot changes, so earlier coins stay lit; coin 1 lights entry 0.
  greenCoinSprs[static_cast<std::size_t>(index - 1)]->color = kLit;
}

PLATFORM_REGISTER_COMPONENT(PowerUpUI) {
  type.Field("messages", &PowerUpUI::messages)
      .Field("sprites", &PowerUpUI::sprites)
      .Field("greenCoinSprs", &PowerUpUI::greenCoinSprs)
      .Field("active01", &PowerUpUI::active01)
      .Field("active02", &PowerUpUI::active02)
      .Field("active03", &PowerUpUI::active03)
      .Op("GreenCoinActivation", &PowerUpUI::GreenCoinActivation);
}

}  // namespace game
