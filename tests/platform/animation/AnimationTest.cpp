// Clips, clip players and animator state machines on the frame clock.
#include <gtest/gtest.h>

#include "AnimProbe.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/data/Binding.h"
#include "platform/data/DataError.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/UIRect.h"
#include "support/EngineFixture.h"
#include "support/FieldCheck.h"

namespace {

using animtest::AnimProbe;
using platform::Animation;
using platform::Animator;

// A clip that moves x from 0 to 10 in a second, with an event half way.
const char* kSlide = R"({"name": "Slide", "loop": LOOP, "tracks": [
    {"property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [10, 0, 0]}]}],
  "events": [{"t": 0.5, "target": {"ref": "Probe", "component": "AnimProbe"}, "call": "Mark", "arg": "half"}]})";

// Builds the clip's JSON from kSlide by swapping the four letters LOOP for a bare true or false.
// The search is case-sensitive, so it passes over the "loop" key and hits the placeholder after
// it. Without the swap the text is not valid JSON.
std::string Slide(bool loop) {
  std::string s = kSlide;
  s.replace(s.find("LOOP"), 4, loop ? "true" : "false");
  return s;
}

// Each test describes the components of one object, "Thing", in JSON and reads the result back
// through its transform. "Probe" stands beside it because the event in kSlide addresses its target
// by that name.
class AnimationTest : public testsupport::EngineTest {
 protected:
  // The components argument is the inside of a JSON list, without brackets, so several can be
  // given separated by commas; children is a whole list with its brackets. When the data is
  // refused the exception leaves before thing and probe are set, so they must not be used after a
  // failed load.
  void Load(const std::string& components, const std::string& children = "[]") {
    LoadSceneText(R"({"objects": [{"name": "Probe", "components": [{"type": "AnimProbe"}]},
      {"name": "Thing", "components": [)" + components + R"(], "children": )" + children + "}]}");
    thing = engine().Find("Thing");
    probe = engine().Find("Probe")->GetComponent<AnimProbe>();
  }
  // kSlide moves x by 10 units a second, so this reads as clip time: 2.5 means a quarter of a
  // second into the pass.
  float X() const { return thing->transform().localPosition().x; }

  platform::GameObject* thing = nullptr;
  AnimProbe* probe = nullptr;
};

TEST_F(AnimationTest, AClipMovesTheObjectAndLoops) {
  Load(R"({"type": "Animation", "clips": [)" + Slide(true) + "]}");
  auto* anim = thing->GetComponent<Animation>();
  // The second argument is the frame length: ten frames of 0.05 s end on the event's time, 0.5,
  // which already counts as reached.
  RunFor(0.5, 0.05);
  EXPECT_TRUE(anim->IsPlaying("Slide"));
  EXPECT_NEAR(X(), 5.0f, 1e-3f);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"half"});
  // 1.25 s in all: one full pass and 0.25 s of the next, so x is 2.5. The second pass has not come
  // to its event at 0.5 yet, so the count stays at one.
  RunFor(0.75, 0.05);
  EXPECT_NEAR(X(), 2.5f, 1e-3f);
  EXPECT_EQ(probe->calls.size(), 1u);
  // One long frame passes the event of the second pass: it fires once.
  Step(1, 0.3);
  // The frame runs from 1.25 to 1.55 s, or 0.25 to 0.55 within the pass, stepping over the event
  // at 0.5 without landing on it.
  EXPECT_NEAR(X(), 5.5f, 1e-3f);
  EXPECT_EQ(probe->calls.size(), 2u);
  // Frames that wrap around carry on into the next pass; its event fires when reached.
  Step(1, 0.3);
  Step(1, 0.3);
  // 1.55 + 0.6 = 2.15 s, which is 0.15 into the third pass. The wrap keeps the remainder;
  // restarting at 0 on the wrap would lose it and x would fall short of 1.5.
  EXPECT_NEAR(X(), 1.5f, 1e-3f);
  EXPECT_EQ(probe->calls.size(), 2u);
  Step(1, 0.3);
  Step(1, 0.3);
  // 2.75 s in all: the frame from 2.45 to 2.75 passes the third pass's event.
  EXPECT_NEAR(X(), 7.5f, 1e-3f);
  EXPECT_EQ(probe->calls.size(), 3u);
}

TEST_F(AnimationTest, AClipThatDoesNotLoopStopsAtItsEnd) {
  Load(R"({"type": "Animation", "clips": [)" + Slide(false) + "]}");
  auto* anim = thing->GetComponent<Animation>();
  // Half a second longer than the clip: x holds the last key's value instead of running on or
  // going back, and the event is not repeated.
  RunFor(1.5, 0.05);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(X(), 10.0f, 1e-4f);
  EXPECT_EQ(probe->calls.size(), 1u);
  // Played again by name, twice as fast.
  anim->SetSpeed("Slide", 2.0f);
  EXPECT_TRUE(anim->Play("Slide"));
  // No frame has run since Play, so Play itself must put the object in the clip's first pose.
  EXPECT_NEAR(X(), 0.0f, 1e-4f);
  // 0.25 s at double speed is 0.5 s of clip, so x is 5. The speed was set before Play and has to
  // survive it.
  RunFor(0.25, 0.05);
  EXPECT_NEAR(X(), 5.0f, 1e-3f);
  EXPECT_FALSE(anim->Play("Missing"));
}

// A clip player starts with its scene unless playAutomatically is false, as the other tests rely
// on. Here half a second passes with the clip idle and x exactly 0, until Play is called by name.
TEST_F(AnimationTest, PlayAutomaticallyAndTheDefaultClip) {
  Load(R"({"type": "Animation", "playAutomatically": false, "clip": "Slide", "clips": [)" + Slide(false) + "]}");
  auto* anim = thing->GetComponent<Animation>();
  RunFor(0.5);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(X(), 0.0f);
  // Bound in data as any operation would be.
  EXPECT_EQ(platform::CallOperation(*thing, anim, "Play", platform::Arg(std::string("Slide"))), "");
  EXPECT_TRUE(anim->isPlaying());
}

// One clip drives each kind of track at once, and at 1 s of its 2 s every blended value should be
// half way. The first colour key has three numbers and counts as opaque, so alpha goes from 1 to 0
// and reads 0.5.
TEST_F(AnimationTest, TracksSetEveryKindOfProperty) {
  Load(R"({"type": "UIRect"}, {"type": "Image", "color": [1, 1, 1, 1]}, {"type": "CanvasGroup"},
          {"type": "Animation", "clips": [{"name": "All", "length": 2, "tracks": [
            {"property": "rotation", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 2, "v": [0, 360, 0]}]},
            {"property": "scale", "keys": [{"t": 0, "v": [1, 1, 1]}, {"t": 2, "v": [3, 3, 3]}]},
            {"property": "color", "keys": [{"t": 0, "v": [1, 0, 0]}, {"t": 2, "v": [0, 0, 1, 0]}]},
            {"property": "fill", "keys": [{"t": 0, "v": 0}, {"t": 2, "v": 1}]},
            {"property": "alpha", "keys": [{"t": 0, "v": 1}, {"t": 2, "v": 0}]},
            {"property": "UIRect.anchoredPosition", "keys": [{"t": 0, "v": [0, 0]}, {"t": 2, "v": [100, -50]}]},
            {"path": "Child", "property": "active", "keys": [{"t": 0, "v": true}, {"t": 1.5, "v": false}]}]}]})",
       R"([{"name": "Child"}])");
  RunFor(1.0, 0.05);
  // The angles are blended as plain numbers, 0 to 360, giving 180 half way. Blending the two end
  // rotations instead would show no turn, since 0 and 360 degrees are the same orientation.
  EXPECT_NEAR(thing->transform().localEulerAngles().y, 180.0f, 0.01f);
  EXPECT_NEAR(thing->transform().localScale().x, 2.0f, 1e-4f);
  const auto* image = thing->GetComponent<platform::Image>();
  EXPECT_NEAR(image->color.r, 0.5f, 1e-4f);
  EXPECT_NEAR(image->color.b, 0.5f, 1e-4f);
  EXPECT_NEAR(image->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(image->fillAmount, 0.5f, 1e-4f);
  EXPECT_NEAR(thing->GetComponent<platform::CanvasGroup>()->alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(thing->GetComponent<platform::UIRect>()->anchoredPosition.x, 50.0f, 1e-3f);
  // Find's result is tested before it is dereferenced, so a lost child is reported by the
  // assertion below instead of crashing the test.
  platform::GameObject* child = thing->transform().Find("Child") ? &thing->transform().Find("Child")->gameObject() : nullptr;
  ASSERT_NE(child, nullptr);
  // A true/false track is not blended: it holds true until the key at 1.5 s. The run below ends at
  // 1.6 s, just past it.
  EXPECT_TRUE(child->activeSelf());
  RunFor(0.6, 0.05);
  EXPECT_FALSE(child->activeSelf());
}

TEST_F(AnimationTest, UnscaledClipsPlayWhileTheGameIsPaused) {
  Load(R"({"type": "Animation", "clips": [)" + Slide(false) + R"(]},
          {"type": "Animator", "unscaledTime": true, "states": [{"name": "Go", "clip": )" + Slide(false) + "}]}",
       "[]");
  // Scaled time stands still from here, while the frames still bring 0.5 s of real time. The
  // animator names no default state, yet its only state plays.
  engine().SetTimeScale(0.0);
  RunFor(0.5, 0.05);
  // Both move the same object: the animator (on real time) moved it; the clip player did not run.
  EXPECT_NEAR(X(), 5.0f, 1e-3f);
  EXPECT_NEAR(thing->GetComponent<Animation>()->time(), 0.0f, 1e-6f);
}

// A small state machine whose x tells the states apart: Idle holds 0, Hit runs from -1 to -2, and
// Open runs from 0 to 10. Closed has no clip. Hit returns by itself after one whole pass of its
// clip, while Open waits for its bool to turn false.
class AnimatorTest : public AnimationTest {
 protected:
  void SetUp() override {
    Load(R"({"type": "Animator", "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": {"name": "Idle", "loop": true, "length": 1, "tracks": [
                     {"property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}]}]}},
                 {"name": "Hit", "clip": {"name": "Hit", "length": 0.5, "tracks": [
                     {"property": "position", "keys": [{"t": 0, "v": [-1, 0, 0]}, {"t": 0.5, "v": [-2, 0, 0]}]}]}},
                 {"name": "Open", "clip": {"name": "Open", "length": 1, "tracks": [
                     {"property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 1, "v": [10, 0, 0]}]}]}},
                 {"name": "Closed"}],
      "parameters": [{"name": "Hit", "type": "trigger"}, {"name": "OpenMenu", "type": "bool"}],
      "transitions": [{"from": "Idle", "to": "Hit", "conditions": [{"parameter": "Hit"}]},
                      {"from": "Hit", "to": "Idle", "exitTime": 1},
                      {"from": "Any", "to": "Open", "conditions": [{"parameter": "OpenMenu", "value": true}]},
                      {"from": "Open", "to": "Closed", "conditions": [{"parameter": "OpenMenu", "value": false}]}]})");
    animator = thing->GetComponent<Animator>();
    // One frame runs first, so the tests begin with the machine already settled in Idle.
    Step(1);
  }
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerMovesToItsStateOnceAndTheExitTimeBringsItBack) {
  EXPECT_EQ(animator->currentState(), "Idle");
  animator->SetTrigger("Hit");
  Step(1);
  EXPECT_EQ(animator->currentState(), "Hit");
  // The state is entered and its clip advanced within the same frame: at 2 units a second, 1/60 s
  // puts x at about -1.03, already beyond the first key at -1.
  EXPECT_LT(X(), -1.0f);
  // The exit time of 1 is a share of the clip, not seconds: Hit lasts 0.5 s, so it is over by now.
  // Read as seconds it would still be playing.
  RunFor(0.5);
  EXPECT_EQ(animator->currentState(), "Idle");
  // The trigger was used up by the transition it fired.
  RunFor(0.5);
  EXPECT_EQ(animator->currentState(), "Idle");
  // Set from data through the bindable operation.
  EXPECT_EQ(platform::CallOperation(*thing, animator, "SetTrigger", platform::Arg(std::string("Hit"))), "");
  Step(1);
  EXPECT_EQ(animator->currentState(), "Hit");
}

TEST_F(AnimatorTest, ABoolTransitionFollowsItsParameter) {
  animator->SetBool("OpenMenu", true);
  EXPECT_TRUE(animator->GetBool("OpenMenu"));
  Step(1);
  EXPECT_EQ(animator->currentState(), "Open");
  // "Any" does not re-enter the state it leads to.
  RunFor(0.5, 0.05);
  EXPECT_EQ(animator->currentState(), "Open");
  // Half a second and the frame it entered in.
  EXPECT_NEAR(X(), 5.0f + 10.0f / 60.0f, 1e-3f);
  animator->SetBool("OpenMenu", false);
  Step(1);
  EXPECT_EQ(animator->currentState(), "Closed");
  // Unknown parameters change nothing and say so.
  animator->SetBool("Nope", true);
  // OpenMenu is a bool, not a trigger, so this must leave it false. Were it turned true, the
  // transition from "Any" would take Closed back to Open on the next frame.
  animator->SetTrigger("OpenMenu");
  Step(1);
  EXPECT_EQ(animator->currentState(), "Closed");
}

// No frame is stepped in this test, so Play must change both state and pose at once: 0.25 of a
// one-second clip puts x at 2.5. A step would also spoil the checks, because OpenMenu is false and
// the transition from Open to Closed would fire.
TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalisedTime) {
  animator->Play("Open", -1, 0.25f);
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_NEAR(X(), 2.5f, 1e-4f);
  EXPECT_NEAR(animator->normalizedTime(), 0.25f, 1e-5f);
  // An unknown state name leaves the current state in place.
  animator->Play("Nowhere");
  EXPECT_EQ(animator->currentState(), "Open");
  EXPECT_EQ(platform::CallOperation(*thing, animator, "Play", platform::Arg(std::string("Idle"))), "");
  EXPECT_EQ(animator->currentState(), "Idle");
}

// Each row pairs a faulty component with a fragment its error must contain, so the rest of the
// wording may change freely.
TEST_F(AnimationTest, BadClipDataIsRefusedWithTheReason) {
  struct Case {
    std::string component;
    const char* reason;
  };
  const Case cases[] = {
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": [{"property": "wobble", "keys": [{"t": 0, "v": 1}]}]}]})",
       "wobble"},
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": [{"property": "position",
           "keys": [{"t": 1, "v": [0, 0, 0]}, {"t": 0, "v": [1, 1, 1]}]}]}]})", "out of order"},
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": [{"property": "position", "keys": [{"t": 0, "v": [0, 0]}]}]}]})",
       "3 numbers"},
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": [{"property": "Image.sparkle", "keys": [{"t": 0, "v": 1}]}]}]})",
       "sparkle"},
      {R"({"type": "Animation", "clips": ["animations/NoSuchClip.json"]})", "NoSuchClip"},
      {R"({"type": "Animator", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "exit time"},
      {R"({"type": "Animator", "parameters": [{"name": "P", "type": "float"}]})", "bool"},
      {R"({"type": "Animator", "parameters": [{"name": "P", "type": 1}]})", "bool"},
      {R"({"type": "Animator", "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "conditions": 3}]})",
       "conditions"},
      // Values of the wrong kind where the clip expects a name or a list.
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": [{"path": 5, "property": "active", "keys": [{"t": 0, "v": true}]}]}]})",
       "path"},
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": [{"path": null, "property": "active", "keys": [{"t": 0, "v": true}]}]}]})",
       "path"},
      {R"({"type": "Animation", "clips": [{"name": "A", "events": 3}]})", "events"},
      {R"({"type": "Animation", "clips": [{"name": "A", "events": {"t": 0, "call": "Mark"}}]})", "events"},
      {R"({"type": "Animation", "clips": [{"name": "A", "tracks": {"property": "active"}}]})", "tracks"},
  };
  for (const Case& c : cases) {
    // Only DataError is caught; an exception of another type escapes and fails the test.
    try {
      Load(c.component);
      ADD_FAILURE() << "loaded " << c.component;
    } catch (const platform::DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
      // Every message names the object and the field.
      EXPECT_NE(what.find("'Thing'"), std::string::npos) << what;
      // The component's type name is cut out of its own JSON. The opening {"type": " is 10
      // characters long, so the name starts at index 10 and runs to the next quote: 9 letters for
      // Animation, then the dot before the field. New rows must begin with exactly this text,
      // spaces included.
      EXPECT_NE(what.find(c.component.substr(10, c.component.find('"', 10) - 10) + "."), std::string::npos) << what;
    }
  }
}

}  // namespace

namespace {

TEST_F(AnimationTest, AClipInItsOwnFileIsSharedByName) {
  platform::EngineConfig config;
  // The clip files are looked up under assetsDir, so the engine is restarted with this folder
  // before a scene names them.
  config.assetsDir = temp.path() / "assets";
  config.dataDir = temp.path() / "data";
  temp.Write("assets/animations/Rise.json", R"({"name": "Rise", "loop": true, "tracks": [
      {"property": "position", "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 2, "v": [0, 4, 0]}]}]})");
  // The faulty file already lies there while the first scene loads without trouble; it causes an
  // error only once a component names it.
  temp.Write("assets/animations/Bad.json", R"({"name": "Bad", "events": [{"t": 0, "target": {"ref": "X"}, "call": "Y"}]})");
  Restart(config);
  LoadSceneText(R"({"objects": [
      {"name": "A", "components": [{"type": "Animation", "clips": ["animations/Rise.json"]}]},
      {"name": "B", "components": [{"type": "Animator", "states": [{"name": "Up", "clip": "animations/Rise.json"}]}]}]})");
  RunFor(0.5, 0.05);
  // Rise climbs 4 units in 2 s, so both objects stand at 1 after 0.5 s, whether a clip player or
  // an animator state plays it.
  EXPECT_NEAR(engine().Find("A")->transform().localPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(engine().Find("B")->transform().localPosition().y, 1.0f, 1e-4f);
  // Both components must hold an equal clip reference, though each named the file on its own.
  EXPECT_EQ(engine().Find("A")->GetComponent<Animation>()->clips[0],
            engine().Find("B")->GetComponent<Animator>()->states[0].clip);
  EXPECT_THROW(LoadSceneText(R"({"objects": [{"name": "C", "components": [
      {"type": "Animation", "clips": ["animations/Bad.json"]}]}]})"), platform::DataError);
}

}  // namespace

namespace {

// The bound includes its limit: 0 is listed as the value beside the refused -1, and the message
// must state both the rule and the value given.
TEST(AnimatorValues, ANegativeSpeedIsRefused) {
  const testsupport::FieldBound rows[] = {{"Animator", "speed", "0", "-1", "must be 0 or more, got -1"}};
  testsupport::ExpectBounds(rows);
}

}  // namespace
