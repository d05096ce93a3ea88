/*
 * Runs the tutorial's prompts from OnStart, which stops the water and the timer and hides the
 * canvas, to the NextMessage call that finds no prompt left and brings the canvas back. The water
 * and the timer stay stopped here even then.
 */
#include "menus/TutTrigger.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "menus/InGameMenu.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "water/Water.h"

namespace game {

void TutTrigger::OnStart() {
  platform::FindRequired(names::kWater).RequireComponent<Water>().SetEnabled(false);
  mainCanvas.Reset(&platform::FindRequired(names::kCanvas));
  if (auto* menu = mainCanvas->GetComponent<InGameMenu>()) menu->ShowTutorialLine();
  mainCanvas->SetActive(false);
  // The course starts after the manager's first frame, which has already counted: the prompts
  // hold the timer at the full time.
  Manager& manager = platform::FindRequired(names::kManager).RequireComponent<Manager>();
  manager.shouldCount = false;
  manager.timer = manager.maxTime;
}

void TutTrigger::NextMessage() {
  mssgIndex += 1;
  // mssgIndex counts the prompts shown, so the text is at mssgIndex - 1. With three prompts, calls
  // one to three show entries 0 to 2 and the fourth closes the panel.
  if (mssgIndex <= static_cast<int>(mssg.size())) {
    mssgText->text = mssg[static_cast<std::size_t>(mssgIndex - 1)];
    return;
  }
  anim->Play("TutoAnim_02");
  mainCanvas->SetActive(true);
}

PLATFORM_REGISTER_COMPONENT(TutTrigger) {
  type.Field("anim", &TutTrigger::anim)
      .Field("mssgText", &TutTrigger::mssgText)
      .Field("mainCanvas", &TutTrigger::mainCanvas)
      .Field("mssgIndex", &TutTrigger::mssgIndex).Min(0)
      .Field("mssg", &TutTrigger::mssg)
      .Op("NextMessage", &TutTrigger::NextMessage);
}

}  // namespace game
