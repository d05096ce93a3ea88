/*
 * Walks `meshes` on a timer, swapping the active model and the trail's gradient in the same step.
 * An empty list ends the routine at once.
 */
#include "player/NewBehaviourScript.h"

#include "platform/data/Registry.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ListEntry.h"

namespace game {

void NewBehaviourScript::OnStart() { StartRoutine(Show()); }

platform::Routine NewBehaviourScript::Show() {
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    co_await platform::Wait{kShowSeconds};
    // The last model stays: the advance that would pass it ends the showcase.
    if (i + 1 == meshes.size()) co_return;
    meshes[i + 1]->SetActive(true);
    meshes[i]->SetActive(false);
    // When `EntryAt` gives null the trail keeps its previous colours, though the model has already
    // changed.
    if (const platform::Gradient* colours = platform::EntryAt(a, static_cast<long long>(i + 1), *this, "a")) {
      trail->colorGradient = *colours;
    }
  }
}

PLATFORM_REGISTER_COMPONENT(NewBehaviourScript) {
  type.Field("meshes", &NewBehaviourScript::meshes).Field("a", &NewBehaviourScript::a).Field("trail", &NewBehaviourScript::trail);
}

}  // namespace game
