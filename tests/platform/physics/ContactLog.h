#pragma once
// A test component that writes every contact report it receives into one shared journal, and
// can disable its collider or destroy an object from inside a report.
#include <string>
#include <vector>

#include "platform/physics/Collision.h"
#include "platform/scene/Component.h"

namespace physicstest {

std::vector<std::string>& Journal();

class ContactLog : public platform::Component {
 public:
  std::string label = "log";
  // The report ("Begin", "Enter", ...) on which to act; empty for none.
  std::string disableColliderOn;
  std::string destroySelfOn;
  std::string destroyOtherOn;
  std::string throwOn;
  platform::Collision last;  // the last collision report, copied

  void OnCollisionBegin(const platform::Collision& c) override { Collision("Begin", c); }
  void OnCollisionStay(const platform::Collision& c) override { Collision("Stay", c); }
  void OnCollisionEnd(const platform::Collision& c) override { Collision("End", c); }
  void OnTriggerEnter(platform::Collider& other) override { Trigger("Enter", other); }
  void OnTriggerStay(platform::Collider& other) override { Trigger("Stay", other); }
  void OnTriggerExit(platform::Collider& other) override { Trigger("Exit", other); }

 private:
  void Collision(const std::string& hook, const platform::Collision& c);
  void Trigger(const std::string& hook, platform::Collider& other);
  void Act(const std::string& hook, platform::GameObject& other);
};

// The journal without repeated lines: "a:Stay(B)" once for a run of stays.
std::vector<std::string> Collapsed(const std::vector<std::string>& lines);

}  // namespace physicstest
