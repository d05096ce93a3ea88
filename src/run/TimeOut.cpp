/*
 * Fills the results texts from figures its caller passes in, writing each to two slots of the
 * stats list. ShowStat looks a slot up through EntryAt and passes over one that gives no text. The
 * Manager that OnStart finds on the same object decides whether the revive button still takes
 * input.
 */
#include "run/TimeOut.h"

#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/scene/ListEntry.h"
#include "run/Manager.h"

namespace game {

void TimeOut::OnStart() { manager.Reset(GetComponent<Manager>()); }

void TimeOut::ShowStat(int index, const std::string& text) {
  // A slot left empty in the scene shows nothing.
  const platform::Ref<platform::Text>* slot = platform::EntryAt(stats, index, *this, "stats");
  if (platform::Text* t = slot ? slot->get() : nullptr) t->text = text;
}

void TimeOut::LoadGameStats(const std::string& runTime, int deaths, int coins, bool starCoin) {
  // Nothing in this class makes the button interactable again once it is locked.
  if (manager->playerRevived) reviveButton->interactable = false;
  // Slots 0, 1 and 2 take time, deaths and coins, and 3, 4 and 5 repeat them.
  ShowStat(3, runTime);
  ShowStat(0, runTime);
  ShowStat(4, std::to_string(deaths));
  ShowStat(1, std::to_string(deaths));
  ShowStat(5, std::to_string(coins));
  ShowStat(2, std::to_string(coins));
  if (starCoin) {
    starCoinSpr01->SetEnabled(false);
    starObtained->text = "Yes";
  } else {
    // Shown again: a star held at an earlier time-out may have hidden it.
    starCoinSpr01->SetEnabled(true);
    starObtained->text = "No";
  }
}

void TimeOut::DoubleCoins() { platform::Log::Info("Double Coins"); }
void TimeOut::Revive() { platform::Log::Info("Revive"); }

PLATFORM_REGISTER_COMPONENT(TimeOut) {
  type.Field("manager", &TimeOut::manager)
      .Field("stats", &TimeOut::stats)
      .Field("starObtained", &TimeOut::starObtained)
      .Field("reviveButton", &TimeOut::reviveButton)
      .Field("starCoinSpr01", &TimeOut::starCoinSpr01)
      .Op("DoubleCoins", &TimeOut::DoubleCoins)
      .Op("Revive", &TimeOut::Revive);
}

}  // namespace game
