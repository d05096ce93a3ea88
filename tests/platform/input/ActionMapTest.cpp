// Action maps of the game's shape driven by the scripted controller, as a player's pad would.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputSystem.h"
#include "support/EngineFixture.h"

namespace {

using platform::CallbackContext;
using platform::InputActionAsset;
using platform::InputSystem;

// Feeds scripted gamepad and keyboard input to the engine and checks which events the actions
// built from JSON raise. The fixture parses this map and connects a simulated pad. A test then
// adds handlers, enables the asset, simulates a control and steps frames, because input takes
// effect during a step. Watch writes an action's events into a shared log and Take empties it, so
// each check covers only what happened since the one before. In this map Left and Right have two
// controls each and the other actions have one.
const char* kGameplay = R"({
  "name": "InputAct",
  "maps": [{
    "name": "Gameplay", "id": "6a1f0c3e-0001",
    "actions": [
      {"name": "Move", "type": "PassThrough", "id": "a-move", "expectedControlType": "Vector2", "processors": "", "interactions": ""},
      {"name": "Jump", "type": "Button", "id": "a-jump", "expectedControlType": "Button", "processors": "", "interactions": "Press"},
      {"name": "Start", "type": "Button", "id": "a-start", "expectedControlType": "Button", "processors": "", "interactions": "Press"},
      {"name": "Left", "type": "Button", "id": "a-left", "expectedControlType": "Button", "processors": "", "interactions": "Press"},
      {"name": "Right", "type": "Button", "id": "a-right", "expectedControlType": "Button", "processors": "", "interactions": "Press"},
      {"name": "Revive", "type": "Button", "id": "a-revive", "expectedControlType": "Button", "processors": "", "interactions": "Press"}
    ],
    "bindings": [
      {"name": "", "id": "b1", "path": "<Gamepad>/leftStick", "interactions": "", "processors": "", "groups": "", "action": "Move", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b2", "path": "<Gamepad>/buttonSouth", "interactions": "Press", "processors": "", "groups": "", "action": "Jump", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b3", "path": "<Gamepad>/buttonNorth", "interactions": "", "processors": "", "groups": "", "action": "Start", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b4", "path": "<Gamepad>/leftShoulder", "interactions": "", "processors": "", "groups": "", "action": "Left", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b5", "path": "<Gamepad>/leftTrigger", "interactions": "", "processors": "", "groups": "", "action": "Left", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b6", "path": "<Gamepad>/rightTrigger", "interactions": "", "processors": "", "groups": "", "action": "Right", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b7", "path": "<Gamepad>/rightShoulder", "interactions": "", "processors": "", "groups": "", "action": "Right", "isComposite": false, "isPartOfComposite": false},
      {"name": "", "id": "b8", "path": "<Gamepad>/buttonWest", "interactions": "", "processors": "", "groups": "", "action": "Revive", "isComposite": false, "isPartOfComposite": false}
    ]
  }],
  "controlSchemes": []
})";

class ActionMapTest : public testsupport::EngineTest {
 protected:
  // The step lets the engine take in the connected pad before the test begins. The asset is left
  // disabled, so that each test can add its handlers first and enable it when ready.
  void SetUp() override {
    asset = InputActionAsset::FromJson(kGameplay);
    input().SimulateGamepadConnected(true);
    Step(1);
  }
  InputSystem& input() { return engine().System<InputSystem>(); }
  // Records every event of an action as "started"/"performed"/"canceled" with its x value.
  void Watch(const char* action) {
    // The second argument makes a missing action throw, so a misspelled name fails at once instead
    // of being dereferenced as null.
    auto* a = asset->FindAction(std::string("Gameplay/") + action, true);
    for (auto* ev : {&a->started, &a->performed, &a->canceled}) {
      // The handler keeps the pointer it was given and not a copy of the text, so the name has to
      // outlive the asset. The tests pass string literals.
      ev->Add([this, action](CallbackContext& c) {
        const char* phase = c.started() ? "started" : c.performed() ? "performed" : "canceled";
        // std::to_string writes six decimals, so cutting to four characters turns 0.900000 into
        // "0.90".
        log.push_back(std::string(action) + " " + phase + " " + std::to_string(c.ReadValue<float>()).substr(0, 4));
      });
    }
  }
  // Returns the log and leaves an empty one behind in a single step.
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::unique_ptr<InputActionAsset> asset;
  std::vector<std::string> log;
};

TEST_F(ActionMapTest, BuildsTheMapWithItsActionsAndBindingsInOrder) {
  auto* map = asset->FindActionMap("Gameplay", true);
  ASSERT_EQ(map->actions().size(), 6u);
  ASSERT_EQ(map->bindings().size(), 8u);
  // Index 4 is the fifth binding in the JSON, so the map keeps the order of the file.
  EXPECT_EQ(map->bindings()[4].path, "<Gamepad>/leftTrigger");
  auto* left = map->FindAction("Left");
  ASSERT_EQ(left->bindings().size(), 2u);
  // An action lists only the bindings that name it: the leftTrigger binding is fifth in the map
  // but second for Left.
  EXPECT_EQ(left->bindings()[1]->path, "<Gamepad>/leftTrigger");
  EXPECT_EQ(asset->FindAction("Move")->type(), platform::InputActionType::PassThrough);
  EXPECT_TRUE(asset->Contains(left));
  EXPECT_EQ(asset->actions().size(), 6u);
  EXPECT_TRUE(asset->controlSchemes().empty());
  // A lookup of something missing gives null by default and throws only when the caller passes
  // true, as on the next line.
  EXPECT_EQ(asset->FindActionMap("Menus"), nullptr);
  EXPECT_THROW(asset->FindAction("Gameplay/Fly", true), std::out_of_range);
}

TEST_F(ActionMapTest, ButtonPressPerformsAndReleaseCancels) {
  Watch("Jump");
  Watch("Left");
  asset->Enable();
  // A simulated press lasts one frame. The second step below reports the cancel although the test
  // never releases the button.
  input().SimulateGamepadPress("buttonSouth");
  Step(1);
  // A button raises started and performed in the same frame, in that order.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Jump started 1.00", "Jump performed 1.00"}));
  EXPECT_TRUE(asset->FindAction("Jump")->triggered());
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Jump canceled 0.00"}));
  // A trigger counts as pressed past half way.
  input().SimulateGamepadTrigger("leftTrigger", 0.3f);
  Step(1);
  EXPECT_TRUE(Take().empty());
  input().SimulateGamepadTrigger("leftTrigger", 0.9f);
  Step(1);
  // The event carries the trigger's actual position, 0.90, and not a plain 1 for pressed.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Left started 0.90", "Left performed 0.90"}));
  // It lets go only well below the press point: a trigger wavering around half way performs once.
  for (float v : {0.45f, 0.6f, 0.4f, 0.55f}) {
    // The values cross one half several times, but none falls far enough to count as a release.
    // The lowest is 0.4, and 0.3 is what lets go further down.
    input().SimulateGamepadTrigger("leftTrigger", v);
    Step(1);
  }
  EXPECT_TRUE(Take().empty());
  input().SimulateGamepadTrigger("leftTrigger", 0.3f);
  Step(1);
  // The value reads 0.00 although the trigger still stands at 0.3: a canceled button reports no
  // value.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Left canceled 0.00"}));
  // A press let go within the same frame still jumps.
  input().SimulateGamepadButton("buttonSouth", true);
  // Both changes arrive before the step. If only the final state were looked at, the press would
  // be lost; instead it is performed in this frame and canceled in the next.
  input().SimulateGamepadButton("buttonSouth", false);
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Jump started 1.00", "Jump performed 1.00"}));
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Jump canceled 0.00"}));
}

TEST_F(ActionMapTest, StickPerformsWithItsValueAndCancelsOnRelease) {
  // Starts at a value that no stick can give, so a handler that never ran cannot pass for one that
  // did.
  glm::vec2 last(9.0f);
  int canceled = 0;
  auto* move = asset->FindAction("Move");
  move->performed.Add([&](CallbackContext& c) { last = c.ReadValue<glm::vec2>(); });
  move->canceled.Add([&](CallbackContext&) { ++canceled; });
  asset->FindActionMap("Gameplay")->Enable();
  input().SimulateGamepadStick("leftStick", {0.5f, -0.25f});
  Step(1);
  // The position arrives exactly as it was set, with no dead zone or scaling applied.
  EXPECT_EQ(last, glm::vec2(0.5f, -0.25f));
  input().SimulateGamepadStick("leftStick", {1.0f, 0.0f});
  Step(1);
  EXPECT_EQ(last, glm::vec2(1.0f, 0.0f));
  // Moving from one position to another raises performed again without a cancel in between. Only
  // the return to the center ends the action.
  EXPECT_EQ(canceled, 0);
  input().SimulateGamepadStick("leftStick", {0.0f, 0.0f});
  Step(1);
  EXPECT_EQ(canceled, 1);
  EXPECT_EQ(move->ReadValue<glm::vec2>(), glm::vec2(0.0f));
}

TEST_F(ActionMapTest, RemovedHandlersAreNotCalledAgain) {
  auto* jump = asset->FindAction("Jump");
  int first = 0, second = 0;
  // Add returns an id, which is the only way to remove a handler later, since lambdas cannot be
  // compared.
  const auto id = jump->performed.Add([&](CallbackContext&) { ++first; });
  // A handler may remove another one in the middle of a call.
  jump->performed.Add([&](CallbackContext&) {
    ++second;
    // Handlers run in the order they were added, so the first has already run once when it is
    // removed here. Its count therefore stays at 1 through the second press.
    jump->performed.Remove(id);
  });
  asset->Enable();
  input().SimulateGamepadPress("buttonSouth");
  // Two steps cover the press and its release, so that the next press counts as a new one.
  Step(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  // Remove tells whether it found something, so an id that is already gone gives false and does no
  // harm.
  EXPECT_FALSE(jump->performed.Remove(id));
}

// A game handler that throws (a sound slot the scene lacks, say) is logged; the frame and the
// other handlers go on.
TEST_F(ActionMapTest, AHandlerThatThrowsIsLoggedAndTheNextStillRuns) {
  auto* jump = asset->FindAction("Jump");
  int after = 0;
  // The exception's text must appear in the log line checked below, after the input system's own
  // prefix.
  jump->performed.Add([](CallbackContext&) { throw std::out_of_range("slot 9"); });
  jump->performed.Add([&](CallbackContext&) { ++after; });
  asset->Enable();
  // Clears lines captured earlier, so that the match below can come only from this press.
  platform::Log::ClearCaptured();
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(after, 1);
  bool logged = false;
  for (const auto& e : platform::Log::Captured()) logged |= e.text == "input handler failed: slot 9";
  EXPECT_TRUE(logged);
}

TEST_F(ActionMapTest, DisabledMapsRaiseNothingAndDisablingCancels) {
  Watch("Revive");
  input().SimulateGamepadPress("buttonWest");
  // Two steps let the press end while the asset is disabled, so nothing is still held when it is
  // enabled.
  Step(2);
  EXPECT_TRUE(Take().empty());
  asset->Enable();
  input().SimulateGamepadButton("buttonWest", true);
  Step(1);
  // The two events are started and performed. The button stays down from here on.
  EXPECT_EQ(Take().size(), 2u);
  asset->Disable();
  // No step is run between Disable and this check: the cancel is raised inside the call itself.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Revive canceled 0.00"}));
  EXPECT_FALSE(asset->FindAction("Revive")->enabled());
  // Unplugging the pad while a button is held lets the action go.
  asset->Enable();
  Step(1);
  // The button has been held since before the asset was enabled again, and it still counts as a
  // new press.
  EXPECT_EQ(Take().size(), 2u);
  input().SimulateGamepadConnected(false);
  Step(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Revive canceled 0.00"}));
}

TEST_F(ActionMapTest, BindingMaskAndDeviceListRestrictWhatIsRead) {
  auto masked = InputActionAsset::FromJson(R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}],
    "bindings": [{"path": "<Gamepad>/buttonSouth", "action": "A", "groups": "Pad;Touch"},
                 {"path": "<Keyboard>/space", "action": "A", "groups": "Keys"}]}]})");
  int performed = 0;
  masked->FindAction("A")->performed.Add([&](CallbackContext&) { ++performed; });
  masked->Enable();
  // The mask is set after Enable and still takes effect. With "Keys", the gamepad binding is
  // ignored and the space key performs.
  masked->bindingMask = "Keys";
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(performed, 0);
  input().SimulateKeyPress("space");
  Step(2);
  EXPECT_EQ(performed, 1);
  // The binding's groups are "Pad;Touch", so a mask has to match only one name in the list.
  masked->bindingMask = "Pad";
  // No simulated device has this id, so the press is ignored although the mask allows it.
  // Resetting the list lifts the restriction.
  masked->devices = std::vector<int>{12345};
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(performed, 1);
  masked->devices.reset();
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(performed, 2);
}

TEST_F(ActionMapTest, BadTextIsRefusedWithTheReason) {
  // The reason is a fragment of the message, so each row shows that its text was refused on its
  // own ground and not for some other mistake.
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"{", "input actions"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Hold"}]}]})", "Hold"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button", "interactions": "Tap"}]}]})", "Tap"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}],
           "bindings": [{"path": "<Gamepad>/buttonSouth", "action": "B"}]}]})", "no action 'B'"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}],
           "bindings": [{"path": "<Gamepad>/paddle9", "action": "A"}]}]})", "paddle9"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Button"}, {"name": "A", "type": "Button"}]}]})",
       "twice"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Value", "processors": "invertVector2"}]}]})",
       "processors"},
      {R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Value"}],
           "bindings": [{"path": "<Keyboard>/w", "action": "A", "isPartOfComposite": true}]}]})", "composite"},
  };
  // Nested past the data files' limit: refused before it is built, not walked.
  const std::string deep = std::string(601, '[') + std::string(601, ']');
  // The case holds a pointer into the string built above, which must therefore stay alive and
  // unchanged until the loop has finished.
  const Case tooDeep{deep.c_str(), "nested deeper than 600 levels"};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back(tooDeep);
  for (const Case& c : all) {
    try {
      InputActionAsset::FromJson(c.text);
      // Records the failure without stopping the test, so the remaining rows are still tried.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

TEST_F(ActionMapTest, AMapDestroyedInsideAHandlerIsNotReadAgain) {
  auto other = InputActionAsset::FromJson(kGameplay);
  // Destroys the second asset from inside an event of the first. Both listen to the same button,
  // so the press that runs this handler also concerns the asset that disappears.
  asset->FindAction("Jump")->performed.Add([&](CallbackContext&) { other.reset(); });
  asset->Enable();
  other->Enable();
  input().SimulateGamepadPress("buttonSouth");
  // The second step runs a whole frame after the destruction, in which a pointer left behind to
  // the old map would be used.
  Step(2);
  EXPECT_EQ(other, nullptr);
}

}  // namespace
