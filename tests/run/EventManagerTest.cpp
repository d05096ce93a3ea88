// The player-death event: subscription order, equality by target and operation, the list a
// broadcast works on, and subscribers that come and go with their scene.
#include <gtest/gtest.h>

#include "platform/data/Registry.h"
#include "run/EventManager.h"
#include "support/EngineFixture.h"

namespace {

using game::EventManager;
using game::PlayerDeath;

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

struct Target {
  std::string name;
  void Reset() { Calls().push_back(name); }
  void Other() { Calls().push_back(name + "!"); }
};

// A resettable piece as the course's obstacles are: subscribes when enabled, leaves on destroy.
class Resettable : public platform::Component {
 public:
  std::string label;
  void OnEnable() override { subscription_.Enable(this, &Resettable::ResetLevel); }
  void OnDestroy() override { subscription_.Release(); }
  void ResetLevel() { Calls().push_back(label); }

 private:
  game::PlayerDeathSubscription subscription_;
};

}  // namespace

PLATFORM_REGISTER_COMPONENT(Resettable) { type.Field("label", &Resettable::label); }

namespace {

class PlayerDeathEvent : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EventManager::OnPlayerDeath.store(nullptr);
    Calls().clear();
  }
  void TearDown() override { EventManager::OnPlayerDeath.store(nullptr); }
  void Broadcast() { EventManager().PlayerDies(); }
  std::vector<std::string> Take() { return std::exchange(Calls(), {}); }
};

TEST_F(PlayerDeathEvent, OrderEqualityAndRemoval) {
  Target a{"A"}, b{"B"}, c{"C"};
  Broadcast();  // nobody listening: nothing happens
  EXPECT_TRUE(Take().empty());

  for (Target* t : {&a, &b, &c}) EventManager::Subscribe(PlayerDeath::Of(t, &Target::Reset));
  Broadcast();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A", "B", "C"}));

  EventManager::Unsubscribe(PlayerDeath::Of(&b, &Target::Reset));
  Broadcast();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A", "C"}));

  // Same target, other operation: a different handler, so nothing is removed.
  EventManager::Unsubscribe(PlayerDeath::Of(&a, &Target::Other));
  EventManager::Unsubscribe(PlayerDeath::Of(&b, &Target::Reset));
  Broadcast();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A", "C"}));

  // Twice in, once out: still called once; the last occurrence is the one removed.
  EventManager::Subscribe(PlayerDeath::Of(&a, &Target::Reset));
  EventManager::Unsubscribe(PlayerDeath::Of(&a, &Target::Reset));
  Broadcast();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A", "C"}));

  EventManager::Unsubscribe(PlayerDeath::Of(&a, &Target::Reset));
  EventManager::Unsubscribe(PlayerDeath::Of(&c, &Target::Reset));
  EXPECT_EQ(EventManager::Handlers(), nullptr);  // the last one out leaves no list at all
}

struct SelfEditing {
  std::string name;
  SelfEditing* partner = nullptr;
  void Reset() {
    Calls().push_back(name);
    EventManager::Unsubscribe(PlayerDeath::Of(partner, &SelfEditing::Reset));
    EventManager::Subscribe(PlayerDeath::Of(this, &SelfEditing::Reset));
  }
};

TEST_F(PlayerDeathEvent, ABroadcastKeepsTheListItStartedWith) {
  SelfEditing x{"X"}, y{"Y"};
  x.partner = &y;
  y.partner = &x;
  EventManager::Subscribe(PlayerDeath::Of(&x, &SelfEditing::Reset));
  EventManager::Subscribe(PlayerDeath::Of(&y, &SelfEditing::Reset));
  Broadcast();
  // X took Y out, but Y still ran in this broadcast; the changes show in the next one.
  EXPECT_EQ(Take(), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(EventManager::Handlers()->size(), 2u);
}

TEST_F(PlayerDeathEvent, SubscribersLeaveWithTheirSceneAndReenablingSubscribesAgain) {
  LoadSceneText(R"({"objects": [{"name": "Manager", "components": [{"type": "EventManager"}]},
    {"name": "A", "components": [{"type": "Resettable", "label": "a"}]},
    {"name": "B", "components": [{"type": "Resettable", "label": "b"}]}]})");
  auto* events = engine().Find("Manager")->GetComponent<EventManager>();
  events->PlayerDies();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b"}));

  // Disabled subscribers are still called; enabling again adds a second entry.
  engine().Find("A")->SetActive(false);
  events->PlayerDies();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b"}));
  engine().FindByPath("A")->SetActive(true);
  events->PlayerDies();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a", "b", "a"}));

  LoadSceneText(R"({"objects": [{"name": "Manager", "components": [{"type": "EventManager"}]},
    {"name": "C", "components": [{"type": "Resettable", "label": "c"}]}]})");
  engine().Find("Manager")->GetComponent<EventManager>()->PlayerDies();
  EXPECT_EQ(Take(), (std::vector<std::string>{"c"}));
}

}  // namespace
