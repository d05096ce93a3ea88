/*
 * Reports from all logging components land in one shared journal as "label:hook(other object)", so
 * a test can check their order across objects. The line is written before any configured action
 * runs, so it stays even when that action throws.
 */
#include "ContactLog.h"

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"

namespace physicstest {

std::vector<std::string>& Journal() {
  // Lives until the program ends, so lines carry over between scenes and tests unless cleared.
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string> Collapsed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    // Only neighbours are compared: Stay, Stay, Exit, Stay becomes Stay, Exit, Stay.
    if (out.empty() || out.back() != l) out.push_back(l);
  }
  return out;
}

void ContactLog::Collision(const std::string& hook, const platform::Collision& c) {
  Journal().push_back(label + ":" + hook + "(" + c.gameObject->name + ")");
  last = c;
  Act(hook, *c.gameObject);
}

void ContactLog::Trigger(const std::string& hook, platform::Collider& other) {
  Journal().push_back(label + ":" + hook + "(" + other.gameObject().name + ")");
  Act(hook, other.gameObject());
}

void ContactLog::Act(const std::string& hook, platform::GameObject& other) {
  if (hook == disableColliderOn) {
    if (auto* c = GetComponent<platform::Collider>()) c->SetEnabled(false);
  }
  if (hook == destroySelfOn) platform::Destroy(&gameObject());
  if (hook == destroyOtherOn) platform::Destroy(&other);
  // Comes last so that a disable or destroy set for the same hook is still requested first.
  if (hook == throwOn) throw std::runtime_error("handler failed on " + hook);
}

PLATFORM_REGISTER_COMPONENT(ContactLog) {
  type.Field("label", &ContactLog::label)
      .Field("disableColliderOn", &ContactLog::disableColliderOn)
      .Field("destroySelfOn", &ContactLog::destroySelfOn)
      .Field("destroyOtherOn", &ContactLog::destroyOtherOn)
      .Field("throwOn", &ContactLog::throwOn);
}

}  // namespace physicstest
