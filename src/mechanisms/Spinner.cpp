/*
 * Runs two independent things: a start that sets `shouldRotate` at once or after a timed hold, and
 * contact handling that parents the character to the piece, even while the hold still lasts.
 */
#include "mechanisms/Spinner.h"

#include "platform/data/Registry.h"
#include "mechanisms/Carry.h"

namespace game {

void Spinner::OnStart() {
  if (waitTime != 0.0f) {
    StartRoutine(WaitTime());
  } else {
    shouldRotate = true;
  }
}

platform::Routine Spinner::WaitTime() {
  co_await platform::Wait{waitTime};
  shouldRotate = true;
}

void Spinner::OnCollisionBegin(const platform::Collision& collision) {
  // Contacts are counted before `shouldParent` is looked at, so the count stays matched if the
  // flag changes mid-contact.
  platform::GameObject* player = playerContacts_.Begin(collision);
  if (player && shouldParent) carry::Attach(*player, transform());
}

void Spinner::OnCollisionEnd(const platform::Collision& collision) {
  platform::GameObject* player = playerContacts_.End(collision);
  if (player && shouldParent) carry::Detach(*player, transform());
}

PLATFORM_REGISTER_COMPONENT(Spinner) {
  type.Field("waitTime", &Spinner::waitTime).Min(0)
      .Field("direction", &Spinner::direction)
      .Field("shouldParent", &Spinner::shouldParent)
      .Field("shouldRotate", &Spinner::shouldRotate);
}

}  // namespace game
