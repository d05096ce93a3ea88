/*
 * Puts the house-ad service's values onto a card's widgets and hands the skip button's press back
 * to the service. A widget that is not set is passed over.
 */
#include "platform/ads/HouseAdCard.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace platform {

void HouseAdCard::Fill(const std::string& titleText, const std::string& messageText, bool testMode) {
  if (Text* t = title.get()) t->text = titleText;
  if (Text* m = message.get()) m->text = messageText;
  if (GameObject* badge = testBadge.get()) badge->SetActive(testMode);
}

// The 1e-9 absorbs rounding, so 3.0000000001 seconds left still reads 3 instead of 4. A remainder
// below zero reads 0.
void HouseAdCard::ShowRemaining(double remaining, double length) {
  // Whole seconds, counted up: the number reads 5 for the first second of a five-second view.
  const int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining) - 1e-9));
  if (Text* c = countdown.get()) c->text = "Reward in " + std::to_string(seconds);
  if (Image* bar = progress.get()) {
    // With 2 of 5 seconds left the bar stands at 1 - 2 / 5 = 0.6. A length of 0 cannot be divided
    // by and shows a full bar.
    bar->fillAmount = length > 0.0 ? static_cast<float>(std::clamp(1.0 - remaining / length, 0.0, 1.0)) : 1.0f;
  }
}

void HouseAdCard::Skip() { gameObject().engine()->System<HouseAds>().Skip(); }

PLATFORM_REGISTER_COMPONENT(HouseAdCard) {
  type.Field("title", &HouseAdCard::title)
      .Field("message", &HouseAdCard::message)
      .Field("countdown", &HouseAdCard::countdown)
      .Field("progress", &HouseAdCard::progress)
      .Field("testBadge", &HouseAdCard::testBadge)
      .Op("Skip", &HouseAdCard::Skip);
}

}  // namespace platform
