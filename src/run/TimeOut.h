#pragma once
// The results screen: fills the run's time, deaths, coins and star coin into both sets of
// result texts, and locks the revive button once the run has been revived.
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class Manager;

class TimeOut : public platform::Component {
 public:
  static constexpr int kStatCount = 6;

  platform::Ref<Manager> manager;
  std::vector<platform::Ref<platform::Text>> stats;
  platform::Ref<platform::Text> starObtained;
  platform::Ref<platform::Button> reviveButton;
  platform::Ref<platform::Image> starCoinSpr01;

  void OnStart() override;
  void LoadGameStats(const std::string& runTime, int deaths, int coins, bool starCoin);
  void DoubleCoins();
  void Revive();

 private:
  void ShowStat(int index, const std::string& text);
};

}  // namespace game
