#pragma once
// The card of a house ad: the tip it shows, the countdown to the reward, a bar that fills as it
// runs, and the skip button's operation. The house-ad service fills it in.
#include <string>

#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace platform {

class HouseAdCard : public Component {
 public:
  Ref<Text> title;
  Ref<Text> message;
  Ref<Text> countdown;
  Ref<Image> progress;
  // Shown only for a service initialised in test mode.
  Ref<GameObject> testBadge;

  void Fill(const std::string& titleText, const std::string& messageText, bool testMode);
  // "Reward in 3" while it runs; the bar shows the part of `length` gone by.
  void ShowRemaining(double remaining, double length);
  // Bound to the card's skip button.
  void Skip();
};

}  // namespace platform
