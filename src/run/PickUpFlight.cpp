#include "run/PickUpFlight.h"

#include <algorithm>

#include <glm/common.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "player/PlayerMov.h"
#include "run/SceneNames.h"

namespace game {

namespace {

// A flying icon is a little smaller than the icon it flies to, so it reads as going into it.
constexpr float kIconShrink = 0.8f;

platform::UIRect* RectOf(const platform::Image& image) { return image.gameObject().GetComponent<platform::UIRect>(); }

}  // namespace

void PickUpFlight::OnStart() {
  player_.Reset(&platform::FindRequired(names::kPlayerPrefab).RequireComponent<PlayerMov>());
  coins_ = player_->totalCoins;
  greenCoins_ = player_->greenCoins;
  starCoin_ = player_->starCoinPicked;
  for (const auto& icon : icons) {
    if (platform::Image* i = icon.get()) i->color.a = 0.0f;
  }
}

bool PickUpFlight::Flying(int icon) const {
  return icon >= 0 && icon < kMaxFlights && flights_[static_cast<std::size_t>(icon)].age < kFlightSeconds;
}

// Flights already in the air move first, so a new one shows at its start in the frame it begins.
void PickUpFlight::OnAfterFrame() {
  const float dt = platform::Time::unscaledDeltaTime();
  for (int i = 0; i < kMaxFlights; ++i) Fly(i, dt);
  if (const PlayerMov* player = player_.get()) WatchPickUps(*player);
}

// Only a rise counts: a death or a revive takes some back and flies nothing.
void PickUpFlight::WatchPickUps(const PlayerMov& player) {
  if (player.totalCoins > coins_) Launch(coinSlot.get());
  if (player.greenCoins > greenCoins_ && player.greenCoins <= static_cast<int>(greenCoinSlots.size())) {
    Launch(greenCoinSlots[static_cast<std::size_t>(player.greenCoins - 1)].get());
  }
  if (player.starCoinPicked && !starCoin_) Launch(starCoinSlot.get());
  coins_ = player.totalCoins;
  greenCoins_ = player.greenCoins;
  starCoin_ = player.starCoinPicked;
}

platform::Canvas* PickUpFlight::IconCanvas(int index) const {
  if (static_cast<std::size_t>(index) >= icons.size()) return nullptr;
  const platform::Image* icon = icons[static_cast<std::size_t>(index)].get();
  const platform::UIRect* rect = icon ? RectOf(*icon) : nullptr;
  return rect ? rect->canvas() : nullptr;
}

// The flight starts at the character's point on the screen (where the pick-up was) and ends
// on the slot's centre; both go through screen pixels, as the slot may lie on another canvas.
void PickUpFlight::Launch(const platform::Image* slot) {
  const platform::UIRect* slotRect = slot ? RectOf(*slot) : nullptr;
  const platform::Camera* camera = platform::Camera::main();
  if (!slotRect || !camera || !player_) return;
  const glm::vec3 start = camera->WorldToScreenPoint(player_->transform().position());
  if (start.z <= 0.0f) return;  // behind the camera: nowhere to fly from
  for (int i = 0; i < kMaxFlights; ++i) {
    platform::Canvas* canvas = IconCanvas(i);
    if (Flying(i) || !canvas) continue;
    Flight& f = flights_[static_cast<std::size_t>(i)];
    const platform::Rect target = slotRect->ScreenRect();
    if (!canvas->ScreenToCanvasPoint({start.x, start.y}, f.from) || !canvas->ScreenToCanvasPoint(target.center(), f.to)) return;
    platform::Image& icon = *icons[static_cast<std::size_t>(i)];
    icon.sprite = slot->sprite;
    icon.color = {1.0f, 1.0f, 1.0f, 1.0f};
    platform::UIRect& rect = *RectOf(icon);
    rect.sizeDelta = target.size() * (kIconShrink / canvas->ScaleFactor());
    rect.anchoredPosition = f.from;
    f.age = 0.0f;
    return;
  }
}

// Eased in (the square of the time), so it leaves the pick-up gently and lands in the slot fast.
void PickUpFlight::Fly(int index, float dt) {
  if (!Flying(index)) return;
  Flight& f = flights_[static_cast<std::size_t>(index)];
  platform::Image* icon = icons[static_cast<std::size_t>(index)].get();
  f.age += dt;
  if (!icon) return;
  if (f.age >= kFlightSeconds) {
    icon->color.a = 0.0f;
    return;
  }
  const float t = f.age / kFlightSeconds;
  RectOf(*icon)->anchoredPosition = glm::mix(f.from, f.to, t * t);
}

PLATFORM_REGISTER_COMPONENT(PickUpFlight) {
  type.Field("icons", &PickUpFlight::icons)
      .Field("coinSlot", &PickUpFlight::coinSlot)
      .Field("greenCoinSlots", &PickUpFlight::greenCoinSlots)
      .Field("starCoinSlot", &PickUpFlight::starCoinSlot);
}

}  // namespace game
