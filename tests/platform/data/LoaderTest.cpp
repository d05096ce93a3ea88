// Scene and prefab files: every value kind, prefab copies with overrides, references resolved
// after the whole file is built, and one clear message for each kind of bad data.
#include <gtest/gtest.h>

#include "platform/data/AssetName.h"
#include "platform/data/Binding.h"
#include "platform/data/Prefab.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Layers.h"
#include "support/EngineFixture.h"

namespace {

using platform::GameObject;
using platform::Ref;

// Loads scenes and prefabs from JSON files in a temporary folder and checks either the objects
// they build or the text of the DataError they raise. The JSON mostly fills a Probe component,
// registered with fields of many kinds, and Mood serves as its enum field. The Loader fixture
// writes a shared Coin prefab and restarts the engine on the temporary folder, so prefab paths in
// the scenes resolve there. Tests of good data mostly put a scene into the running engine and look
// objects up by name or path. Tests of bad data mostly go through ErrorOf, which turns the
// exception into a string to search.
enum class Mood { Calm, Wild };

}  // namespace

// A specialization has to be declared in a namespace that encloses the template's own, so the
// unnamed namespace is closed before this and opened again after it. Mood stays visible here
// because an unnamed namespace's names can be used in the rest of the file.
template <>
struct platform::EnumNames<Mood> {
  // Data may give either the name or the number of a listed value: "calm" and 1 both load in the
  // tests below, while 2, 77 and -1 are refused because no pair holds them.
  static std::vector<std::pair<std::string, Mood>> Values() { return {{"calm", Mood::Calm}, {"wild", Mood::Wild}}; }
};

namespace {

// Its fields are public so that the registration's member pointers and the tests can both reach
// them. A Probe written in data as nothing but its type keeps these initial values, which a later
// test sees in a dump as an empty steps array and a null peer.
class Probe : public platform::Component {
 public:
  int count = 0;
  Mood mood = Mood::Calm;
  float speed = 1.5f;
  bool flag = false;
  std::string text;
  glm::vec3 offset{0.0f};
  // Data may leave out the fourth number: [1, 0, 0] loads as (1, 0, 0, 1).
  glm::vec4 tint{1.0f};
  // GLM's constructor takes w first, so this is the identity rotation. In data the field is
  // written with three numbers, not four.
  glm::quat turn{1, 0, 0, 0};
  std::vector<float> steps;
  Ref<GameObject> other;
  // A reference to a component needs both the object's path and a "component" key in data, where a
  // reference to an object needs the path alone.
  Ref<Probe> peer;
  std::vector<Ref<GameObject>> list;
  // Names a prefab file without copying it into the scene. The named file is still checked during
  // the load, so a mistake inside it is reported under Probe.spawn.
  platform::PrefabRef spawn;
  // Each entry joins a target component, the name of a registered operation and an optional
  // argument. The operation's name and the argument are checked at load, and Invoke makes the
  // call.
  std::vector<platform::Binding> onPoke;
  int pokes = 0;
  std::string lastWord;
  int type = 0;  // shares its name with the component object's own key
  // Bounded: a rate of 0 or more, a size above 0, a share from 0 to 1 (each of a list).
  float rate = 1.0f;
  // Starts at 1 because 0 would already break the Positive bound given at registration.
  int size = 1;
  std::vector<float> shares;

  void Poke() { ++pokes; }
  // The parameter type decides which "arg" a binding may carry: a number given for Say is refused
  // with a message that asks for a string.
  void Say(const std::string& w) { lastWord = w; }
  // Records whether peer already resolves at the moment of creation. Checking peer after the load
  // could not tell a reference filled in before OnCreate from one filled in later.
  void OnCreate() override { createdWithPeer = static_cast<bool>(peer); }
  bool createdWithPeer = false;
};

// Inside this body "type" is the registration object, not the Probe field of that name. The
// strings given here are the keys used in scene data, overrides, live edits and dumps, so renaming
// one changes all four.
PLATFORM_REGISTER_COMPONENT(Probe) {
  // Min, Max and Positive apply to the Field call just before them, so their place in the chain
  // matters: Min(0) after "rate" bounds rate alone, and Min(0).Max(1) after "shares" bounds each
  // number in that list.
  type.Field("count", &Probe::count)
      .Field("mood", &Probe::mood)
      .Field("speed", &Probe::speed)
      .Field("flag", &Probe::flag)
      .Field("text", &Probe::text)
      .Field("offset", &Probe::offset)
      .Field("tint", &Probe::tint)
      .Field("turn", &Probe::turn)
      .Field("steps", &Probe::steps)
      .Field("other", &Probe::other)
      .Field("peer", &Probe::peer)
      .Field("list", &Probe::list)
      .Field("spawn", &Probe::spawn)
      .Field("onPoke", &Probe::onPoke)
      .Field("type", &Probe::type)
      .Field("rate", &Probe::rate).Min(0)
      .Field("size", &Probe::size).Positive()
      .Field("shares", &Probe::shares).Min(0).Max(1)
      .Op("Poke", &Probe::Poke)
      .Op("Say", &Probe::Say);
}

class Loader : public testsupport::EngineTest {
 protected:
  // The prefab cache is static and can outlive a single test, so it is emptied before this test
  // writes prefabs of its own.
  Loader() {
    platform::Prefab::ClearCache();
    // The root's peer is written as "Coin/Shine", a path that starts at the prefab's own root
    // name. It has to keep working when a copy is renamed, which the override test checks with a
    // copy called Gold.
    temp.Write("prefabs/Coin.json", R"({"object": {"name": "Coin", "components": [{"type": "Probe", "count": 1,
        "peer": {"ref": "Coin/Shine", "component": "Probe"}}],
        "children": [{"name": "Shine", "components": [{"type": "Probe", "text": "shine"}]}]}})");
    // The assets folder reaches the engine through the config, so it must be set before Restart.
    // Instantiate and scene loads in the tests then look for prefabs in the temporary folder.
    platform::EngineConfig config;
    config.assetsDir = temp.path();
    Restart(config);
  }
  // Reads and builds the scene without handing it to the engine, so the running scene is not
  // replaced. Each call writes the same scene.json, which is the file name that error messages are
  // expected to carry.
  platform::LoadedScene Load(const std::string& json) {
    return platform::LoadSceneData(temp.Write("scene.json", json), temp.path());
  }
  // The one message of a file that should fail, or "" when it loads.
  std::string ErrorOf(const std::string& json) {
    // Only DataError is turned into text. Another exception type leaves this function and fails
    // the test, so bad data has to be reported in the loader's own way.
    try {
      Load(json);
    } catch (const platform::DataError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(Loader, ReadsEveryValueKind) {
  // A refers to B before B appears in the file, so its references cannot be resolved while A is
  // being read. In the list, "." stands for the object that holds the component and null leaves an
  // empty entry that still takes its place.
  LoadSceneText(R"({"settings": {"gravity": [0, -20, 0]}, "objects": [
    {"name": "A", "tag": "Player", "layer": "UI", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "components": [{"type": "Probe", "count": 3, "speed": 2, "flag": true, "text": "hi", "offset": [1, 0, 0],
       "tint": [1, 0, 0], "turn": [0, 0, 90], "steps": [0.5, 1], "other": {"ref": "B"},
       "peer": {"ref": "B", "component": "Probe"}, "list": [{"ref": "B"}, {"ref": "."}, null],
       "spawn": {"prefab": "prefabs/Coin.json"},
       "onPoke": [{"target": {"ref": "B", "component": "Probe"}, "call": "Say", "arg": "hello"}]}]},
    {"name": "B", "components": [{"type": "Probe"}]}]})");
  GameObject* a = engine().Find("A");
  ASSERT_NE(a, nullptr);
  auto* p = a->GetComponent<Probe>();
  EXPECT_EQ(engine().sceneSettings().gravity.y, -20.0f);
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->layer, platform::Layers::kUI);
  EXPECT_EQ(p->count, 3);
  EXPECT_EQ(p->speed, 2.0f);
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->tint, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(p->steps, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(p->other.get(), engine().Find("B"));
  EXPECT_TRUE(p->createdWithPeer);  // references are in place before OnCreate
  // An assertion that stops the test guards the indexing below. The null entry counts, so the size
  // is 3 and not 2.
  ASSERT_EQ(p->list.size(), 3u);
  EXPECT_EQ(p->list[1].get(), a);
  EXPECT_FALSE(p->list[2]);
  ASSERT_TRUE(p->spawn);
  ASSERT_EQ(p->onPoke.size(), 1u);
  // Runs the binding for real: Say is called on B's Probe with "hello", and the next line finds
  // the word there.
  EXPECT_TRUE(p->onPoke[0].Invoke());
  EXPECT_EQ(engine().Find("B")->GetComponent<Probe>()->lastWord, "hello");
}

TEST_F(Loader, PrefabCopiesTakeOverridesAndKeepTheirOwnReferences) {
  // A key such as "Probe.count" addresses the root of the copy, and "Shine:Probe.text" addresses
  // the child at that path inside it. The reference to Target is looked up in the scene, even
  // though Target comes later in the file.
  LoadSceneText(R"({"objects": [
    {"prefab": "prefabs/Coin.json", "name": "Gold", "position": [0, 5, 0],
     "set": {"Probe.count": 7, "Shine:Probe.text": "bright", "Probe.other": {"ref": "Target"}}},
    {"prefab": "prefabs/Coin.json"},
    {"name": "Target"}]})");
  GameObject* gold = engine().Find("Gold");
  ASSERT_NE(gold, nullptr);
  auto* p = gold->GetComponent<Probe>();
  EXPECT_EQ(p->count, 7);
  EXPECT_EQ(p->other.get(), engine().Find("Target"));
  EXPECT_EQ(engine().FindByPath("Gold/Shine")->GetComponent<Probe>()->text, "bright");
  // Each copy's inner reference points into that copy.
  EXPECT_EQ(&p->peer->gameObject(), engine().FindByPath("Gold/Shine"));
  // The second copy is given no name, so it keeps the prefab's root name and is found as Coin.
  EXPECT_EQ(&engine().FindByPath("Coin")->GetComponent<Probe>()->peer->gameObject(), engine().FindByPath("Coin/Shine"));
  // Still the prefab's own 1: the 7 set on Gold must not leak into the prefab data that other
  // copies are made from.
  EXPECT_EQ(engine().FindByPath("Coin")->GetComponent<Probe>()->count, 1);
}

TEST_F(Loader, InstantiateBuildsFreshCopiesAtThePlaceGiven) {
  // The prefab is loaded once and instantiated twice, so the two results could share state only
  // through this one object.
  auto prefab = platform::Prefab::Load("prefabs/Coin.json", temp.path());
  GameObject* a = engine().Instantiate(*prefab, {1, 2, 3}, glm::quat(1, 0, 0, 0));
  GameObject* b = engine().Instantiate(*prefab);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->transform().position(), glm::vec3(1, 2, 3));
  // The conditional gives null when Shine is missing, so that case shows up as a failed comparison
  // instead of a null dereference on the expected side.
  EXPECT_EQ(&a->GetComponent<Probe>()->peer->gameObject(), a->transform().Find("Shine") ? &a->transform().Find("Shine")->gameObject() : nullptr);
  // Different peers show that each instance refers to its own Shine and not to one shared between
  // them.
  EXPECT_NE(a->GetComponent<Probe>()->peer.get(), b->GetComponent<Probe>()->peer.get());
}

TEST_F(Loader, BadDataNamesFileObjectAndField) {
  // Loop copies itself as a child. Without a check for cycles, building it would never end.
  temp.Write("prefabs/Loop.json", R"({"object": {"name": "L", "children": [{"prefab": "prefabs/Loop.json"}]}})");
  temp.Write("prefabs/Bad.json", R"({"object": {"name": "X", "components": [{"type": "Probe", "count": "no"}]}})");
  // Outer puts the mistake two files away: its child In names Bad.json as a template. The message
  // must then lead from the scene's object through 'O/In' to the field in Bad.json.
  temp.Write("prefabs/Outer.json", R"({"object": {"name": "O", "children": [{"name": "In", "components": [
      {"type": "Probe", "spawn": {"prefab": "prefabs/Bad.json"}}]}]}})");
  // The mentions are fragments that must all appear in the one message, in any order, which leaves
  // the rest of the wording free to change.
  struct Case {
    const char* what;
    std::string json;
    std::vector<std::string> mentions;
  };
  // The numeric cases sit just past different limits. 1e39 fits a double but not a float, whose
  // largest value is about 3.4e38, while 1e999 fits neither. 2147483648 is one more than a 32-bit
  // int holds, and 18446744073709551615 is more than a signed 64-bit integer holds. 4294967296 is
  // 2 to the power of 32, which would turn into 0 if it were cut to 32 bits without a check.
  const std::vector<Case> cases = {
      {"malformed JSON", R"({"objects": [)", {"scene.json", "malformed JSON"}},
      {"number beyond a double", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", {"scene.json", "1e999"}},
      {"not a scene", R"({"object": {}})", {"scene.json", "scene file"}},
      {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       {"'A'", "Nope", "unknown component type"}},
      {"unknown field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "cout": 1}]}]}]})",
       {"'A/B'", "Probe.cout", "unknown field"}},
      {"wrong kind", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 1.5}]}]})",
       {"Probe.count", "integer"}},
      {"wrong vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {"'A'", "position", "[x, y, z]"}},
      {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "other": {"ref": "Ghost"}}]}]})",
       {"Probe.other", "Ghost"}},
      {"wrong component", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": {"ref": "A", "component": "Other"}}]}]})",
       {"Probe.peer", "Other"}},
      {"missing prefab", R"({"objects": [{"prefab": "prefabs/None.json"}]})", {"None.json", "not found"}},
      {"prefab cycle", R"({"objects": [{"prefab": "prefabs/Loop.json"}]})", {"Loop.json", "cycle"}},
      {"prefab outside the folder", R"({"objects": [{"prefab": "/etc/passwd"}]})", {"'prefab'", "inside the assets folder"}},
      {"template outside the folder", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": "../Coin.json"}}]}]})",
       {"Probe.spawn", "inside the assets folder"}},
      {"bad template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": "prefabs/Bad.json"}}]}]})",
       {"Probe.spawn", "Bad.json", "Probe.count"}},
      {"template of a bad template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": "prefabs/Outer.json"}}]}]})",
       {"'A'", "Probe.spawn", "Outer.json", "'O/In'", "Bad.json", "Probe.count"}},
      {"unknown operation", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A", "component": "Probe"}, "call": "Kick"}]}]}]})",
       {"Probe.onPoke", "Kick"}},
      {"argument kind", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A", "component": "Probe"}, "call": "Say", "arg": 3}]}]}]})",
       {"Say", "string"}},
      {"bad override", R"({"objects": [{"prefab": "prefabs/Coin.json", "set": {"Probe.nothing": 1}}]})",
       {"Probe.nothing", "unknown field"}},
      {"unknown key", R"({"objects": [{"name": "A", "colour": 1}]})", {"'A'", "colour", "unknown key"}},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Sky"}]})", {"layer", "Sky"}},
      // Numbers that do not fit what they are read into.
      {"position beyond a float", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
       {"'A'", "position", "out of range"}},
      {"float field beyond a float", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "speed": -1e39}]}]})",
       {"Probe.speed", "out of range"}},
      {"rotation beyond a float", R"({"objects": [{"name": "A", "rotation": [0, 3.5e38, 0]}]})", {"rotation", "out of range"}},
      {"integer beyond 64 bits", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 18446744073709551615}]}]})",
       {"Probe.count", "out of range"}},
      {"integer beyond 32 bits", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": 2147483648}]}]})",
       {"Probe.count", "out of range"}},
      {"enum number outside its set", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": 2}]}]})",
       {"Probe.mood", "2"}},
      {"enum number far outside", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": 77}]}]})",
       {"Probe.mood", "77"}},
      {"negative enum number", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "mood": -1}]}]})",
       {"Probe.mood", "-1"}},
      {"argument beyond an int", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "onPoke": [{"target": {"ref": "A", "component": "Probe"}, "call": "Poke", "arg": 4294967296}]}]}]})",
       {"Probe.onPoke", "out of range"}},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(c.json);
    // An empty error means the bad data loaded. The test stops here because searching an empty
    // string would only add misleading failures.
    ASSERT_FALSE(error.empty()) << c.what;
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(Loader, NumbersAtTheEdgeOfTheirKindStillLoad) {
  // 3.4e38 lies just under the largest float. 1e-45 is so small that it fits only as a subnormal
  // float, so this also shows that tiny numbers are not taken for out of range.
  LoadSceneText(R"({"objects": [{"name": "A", "position": [3.4e38, -3.4e38, 1e-45],
    "components": [{"type": "Probe", "count": 2147483647, "mood": 1, "speed": 2e3}]},
    {"name": "B", "components": [{"type": "Probe", "count": -2147483648, "mood": "calm"}]}]})");
  auto* a = engine().Find("A")->GetComponent<Probe>();
  EXPECT_EQ(a->count, 2147483647);
  EXPECT_EQ(a->mood, Mood::Wild);
  EXPECT_EQ(a->speed, 2000.0f);
  EXPECT_EQ(engine().Find("A")->transform().localPosition().x, 3.4e38f);
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would have a
  // wider type.
  EXPECT_EQ(engine().Find("B")->GetComponent<Probe>()->count, -2147483647 - 1);
}

// A bounded field takes its bounds and refuses the number just past them, wherever the value
// comes from: a component, a prefab copy's `set`, a live edit or an animation key.
TEST_F(Loader, BoundedFieldsRefuseNumbersPastTheirBounds) {
  // The value is raw JSON text pasted into the scene, so a list keeps its brackets and a string
  // needs its own quotes.
  struct Case {
    const char* field;
    const char* value;
    const char* refusal;  // "" when it loads
  };
  // Min is inclusive and Positive is not: rate takes 0 while size refuses it and starts at 1. For
  // a list, the refusal begins with the index of the offending element, so [0, 1.0001] is reported
  // at [1].
  const Case cases[] = {
      {"rate", "0", ""},
      {"rate", "-0.0001", "must be 0 or more, got -0.0001"},
      {"rate", "-1e30", "must be 0 or more, got -1e+30"},
      {"size", "1", ""},
      {"size", "0", "must be more than 0, got 0"},
      {"size", "-2147483648", "must be more than 0, got -2147483648"},
      {"shares", "[0, 0.5, 1]", ""},
      {"shares", "[0, 1.0001]", "[1]: must be from 0 to 1, got 1.0001"},
      {"shares", "[-0.5]", "[0]: must be from 0 to 1, got -0.5"},
      // The kind is still told first: a string has no number to bound.
      {"rate", "\"fast\"", "expected a number"},
  };
  for (const Case& c : cases) {
    const std::string value = c.value;
    const std::string error =
        ErrorOf(R"({"objects": [{"name": "A", "components": [{"type": "Probe", ")" + std::string(c.field) + "\": " + value + "}]}]}");
    // Tests the first character, so an empty refusal means that the value has to load.
    if (!*c.refusal) {
      EXPECT_EQ(error, "") << c.field << " " << value;
      continue;
    }
    // The object, the field and the refusal are searched for as one joined string. This fixes
    // their order and leaves no room for extra text between them.
    EXPECT_NE(error.find("object 'A': field 'Probe." + std::string(c.field) + "': " + c.refusal), std::string::npos)
        << c.field << " " << value << ": " << error;
  }
  // A prefab copy's override, named by the copy's path and the key.
  const std::string over = ErrorOf(R"({"objects": [{"prefab": "prefabs/Coin.json", "name": "Gold",
      "set": {"Shine:Probe.rate": -3}}]})");
  // The path starts with Gold, the name of the copy, although the prefab calls its root Coin and
  // the key names only Shine.
  EXPECT_NE(over.find("object 'Gold/Shine': field 'Probe.rate': must be 0 or more, got -3"), std::string::npos) << over;
  // A live edit (the script's `set`) is refused and leaves the field as it was.
  LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "rate": 2, "shares": [0.5]}]}]})");
  auto* p = engine().Find("A")->GetComponent<Probe>();
  // SetFieldLive returns the refusal as text and an empty string on success. Unlike a load, it
  // does not add the object or the field to the message.
  EXPECT_EQ(platform::SetFieldLive(engine(), *p, "rate", -1), "must be 0 or more, got -1");
  // The first element, 0.25, is within bounds and only the second is not. The whole list is
  // refused, so shares must still hold its single 0.5 afterwards.
  EXPECT_EQ(platform::SetFieldLive(engine(), *p, "shares", {0.25, 2}), "[1]: must be from 0 to 1, got 2");
  EXPECT_EQ(p->rate, 2.0f);
  EXPECT_EQ(p->shares, std::vector<float>{0.5f});
  EXPECT_EQ(platform::SetFieldLive(engine(), *p, "rate", 0), "");
  EXPECT_EQ(p->rate, 0.0f);
  // An animation key that would play the field past its bound.
  const std::string key = ErrorOf(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}, {"type": "Animation",
      "clips": [{"name": "Slow", "tracks": [{"property": "Probe.rate", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": -1}]}]}]}]}]})");
  // Here the number in brackets is the index of the clip, and the track is named by its property.
  // The bound itself comes from the registration of Probe.rate, not from Animation.
  EXPECT_NE(key.find("field 'Animation.clips': [0]: track 'Probe.rate': must be 0 or more, got -1"), std::string::npos) << key;
}

// A list of references filled in after the build, set twice through two spellings of one key:
// the second read used to replace the list the first read's references were waiting to fill.
TEST_F(Loader, OneFieldSetTwiceUnderTwoSpellingsIsRefused) {
  struct Case {
    const char* first;
    const char* second;
    const char* value;
  };
  // An empty path before the colon means the root of the copy, and a slash at the end of a path
  // changes nothing, so both keys in each row reach one field. The rows cover lists of references,
  // plain text and "enabled", a field that Probe does not register itself.
  const Case cases[] = {
      {"Probe.list", ":Probe.list", R"([{"ref": "Target"}, {"ref": "Target"}, {"ref": "Target"}])"},
      {"Shine:Probe.list", "Shine/:Probe.list", R"([{"ref": "Target"}])"},
      {"Shine:Probe.text", "Shine/:Probe.text", R"("x")"},
      {"Probe.enabled", ":Probe.enabled", "false"},
  };
  for (const Case& c : cases) {
    const std::string error = ErrorOf(R"({"objects": [{"name": "Target"}, {"prefab": "prefabs/Coin.json", "set": {")" +
                                      std::string(c.first) + "\": " + c.value + ", \"" + c.second + "\": " + c.value + "}}]}");
    // Both spellings must be in the message, since someone searching the file for only one of them
    // would not find the other.
    EXPECT_NE(error.find("sets the same field"), std::string::npos) << c.second << ": " << error;
    EXPECT_NE(error.find(c.first), std::string::npos) << error;
    EXPECT_NE(error.find(c.second), std::string::npos) << error;
  }
  // One spelling alone is fine.
  LoadSceneText(R"({"objects": [{"name": "Target"},
    {"prefab": "prefabs/Coin.json", "set": {":Probe.list": [{"ref": "Target"}, {"ref": "Target"}]}}]})");
  // The spelling with the empty path is used alone here, which shows that it is valid and that
  // only the pair is refused.
  const auto& list = engine().Find("Coin")->GetComponent<Probe>()->list;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].get(), engine().Find("Target"));
}

// Wraps the innermost JSON in the given number of objects, from the inside out. With one object
// inside, the depth is levels + 1: Nested(2) gives N, N, Leaf.
std::string Nested(int levels, const std::string& innermost = "{\"name\": \"Leaf\"}") {
  std::string json = innermost;
  for (int i = 0; i < levels; ++i) json = "{\"name\": \"N\", \"children\": [" + json + "]}";
  return json;
}

TEST_F(Loader, DeepNestingIsADataErrorNotAStackOverflow) {
  // 256 levels of objects load (the leaf is the 256th); one more is refused.
  LoadSceneText(R"({"objects": [)" + Nested(255) + "]}");
  platform::GameObject* at = engine().Find("N");
  // Starts at 1 to count the object already found. 255 steps down to the leaf then make 256.
  int depth = 1;
  while (at->transform().childCount() > 0) {
    at = &at->transform().GetChild(0)->gameObject();
    ++depth;
  }
  EXPECT_EQ(depth, 256);
  // 256 wrappers and the leaf make 257 objects. Each wrapper adds an object and an array, so with
  // the scene around them the text nests 515 levels, still under the 600 allowed for a data file.
  // It is therefore the limit on objects that answers here.
  EXPECT_NE(ErrorOf(R"({"objects": [)" + Nested(256) + "]}").find("nested deeper than 256"), std::string::npos);
  // Prefab copies count with the objects around them.
  temp.Write("prefabs/Tower.json", "{\"object\": " + Nested(200) + "}");
  // Neither file is too deep alone: the prefab has 201 levels and the scene has 100 around the
  // copy. Together they make 301, so the depth has to be carried into the prefab and not started
  // again there.
  EXPECT_NE(ErrorOf(R"({"objects": [)" + Nested(100, R"({"prefab": "prefabs/Tower.json"})") + "]}").find("nested deeper"),
            std::string::npos);
  // Far past that, the file is refused as it is read.
  const std::string tooDeep = ErrorOf(R"({"objects": [)" + Nested(8000) + "]}");
  // 8000 wrappers nest about 16000 levels of brackets. Only the file and the general wording are
  // checked, as no object has been built that the message could name.
  EXPECT_NE(tooDeep.find("scene.json"), std::string::npos) << tooDeep;
  EXPECT_NE(tooDeep.find("nested deeper"), std::string::npos) << tooDeep;

  // A field's value nests at most 64 arrays; a deeper one is refused without being printed whole.
  const auto arrays = [](int n) { return std::string(n, '[') + "1" + std::string(n, ']'); };
  // 64 nested arrays are still no value for steps, so an error is expected, but it must be about
  // the field's kind and not its depth. The check for Probe.steps also rules out an empty message.
  const std::string at64 = ErrorOf(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "steps": )" + arrays(64) + "}]}]}");
  EXPECT_EQ(at64.find("nested deeper"), std::string::npos) << at64;
  EXPECT_NE(at64.find("Probe.steps"), std::string::npos) << at64;
  const std::string at65 = ErrorOf(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "steps": )" + arrays(65) + "}]}]}");
  EXPECT_NE(at65.find("nested deeper than 64"), std::string::npos) << at65;
  EXPECT_NE(at65.find("Probe.steps"), std::string::npos) << at65;
  // 100000 brackets go past the limit for the whole text too, so only the words that both limits
  // share are looked for.
  EXPECT_NE(ErrorOf(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "steps": )" + arrays(100000) + "}]}]}")
                .find("nested deeper"),
            std::string::npos);
  // A long value is quoted only in part.
  std::string wide = "[";
  // Builds a value of about 400 KB that is wrong for offset. The message must stay under 2000
  // characters.
  for (int i = 0; i < 100000; ++i) wide += "\"x\",";
  wide += "\"x\"]";
  EXPECT_LT(ErrorOf(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "offset": )" + wide + "}]}]}").size(), 2000u);
}

// One load builds at most 100 000 objects, counted through every prefab copy however deep, and
// copies at most 32 MB of prefab text. Seventeen prefabs that each copy the next twice would build
// 262 143: the load stops as it goes past, naming the file it began with and the prefabs between.
TEST_F(Loader, ALoadThatWouldBuildTooMuchIsRefusedAsItGoesPast) {
  // Bomb16 is a single object and each file before it is one object plus two copies of the next.
  // The count grows 1, 3, 7 and so on, up to 131071 for Bomb0, from only seventeen tiny files.
  for (int i = 0; i < 17; ++i) {
    const std::string next = "prefabs/Bomb" + std::to_string(i + 1) + ".json";
    temp.Write("prefabs/Bomb" + std::to_string(i) + ".json",
               i == 16 ? R"({"object": {"name": "B"}})"
                       : R"({"object": {"name": "B", "children": [{"prefab": ")" + next + R"("}, {"prefab": ")" + next + R"("}]}})");
  }
  // One root and 99 children make 100 objects, so 1000 copies come to exactly the limit of 100000.
  std::string hundred = R"({"object": {"name": "H", "children": [)";
  for (int i = 0; i < 99; ++i) hundred += std::string(i ? ", " : "") + R"({"name": "C"})";
  temp.Write("prefabs/Hundred.json", hundred + "]}}");
  // A prefab of exactly 1 MB: 32 copies fill the budget of prefab text.
  const std::string bigHead = R"({"object": {"name": "Big", "components": [{"type": "Probe", "text": ")";
  const std::string bigTail = R"("}]}})";
  // The filler is whatever remains after the head and the tail, so the file is 1048576 bytes
  // exactly. A change to either end keeps that size.
  temp.Write("prefabs/Big.json", bigHead + std::string((1u << 20) - bigHead.size() - bigTail.size(), 'x') + bigTail);
  // The optional object goes in front of the copies. A comma is written before a copy unless it is
  // the very first entry of the array.
  const auto copies = [](int n, const char* prefab, const std::string& before = "") {
    std::string json = R"({"objects": [)" + before;
    for (int i = 0; i < n; ++i) json += std::string(i || !before.empty() ? ", " : "") + R"({"prefab": ")" + prefab + R"("})";
    return json + "]}";
  };
  const std::string one = R"({"name": "One"})";
  // A built count of 0 marks a case that must be refused, and the mentions are then what its
  // message has to contain.
  struct Case {
    const char* what;
    std::string json;
    std::size_t built;  // objects when it loads, else 0
    std::vector<std::string> mentions;
  };
  const std::vector<Case> cases = {
      {"exactly 100 000 objects", copies(1000, "prefabs/Hundred.json"), 100000, {}},
      {"one more", copies(1000, "prefabs/Hundred.json", one), 0,
       {"scene.json: builds more than 100000 objects in one load", "scene.json -> " + (temp.path() / "prefabs/Hundred.json").string()}},
      {"a prefab that doubles seventeen times", copies(1, "prefabs/Bomb0.json"), 0,
       {"builds more than 100000 objects", "scene.json -> " + (temp.path() / "prefabs/Bomb0.json").string() + " -> " +
                                               (temp.path() / "prefabs/Bomb1.json").string() + " -> "}},
      {"the same as a template", R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": "prefabs/Bomb0.json"}}]}]})", 0,
       {"'A'", "Probe.spawn", "prefab prefabs/Bomb0.json has errors", "builds more than 100000 objects"}},
      {"32 MB of prefab copies", copies(32, "prefabs/Big.json"), 32, {}},
      {"one more megabyte", copies(33, "prefabs/Big.json"), 0, {"scene.json: builds more than 32 MB of prefab copies", "Big.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.built > 0) {
      // Counts the objects at every depth and not only the roots: 1000 copies of Hundred give
      // 100000 here.
      EXPECT_EQ(Load(c.json).objects.all.size(), c.built);
      continue;
    }
    const std::string error = ErrorOf(c.json);
    ASSERT_FALSE(error.empty());
    EXPECT_LT(error.size(), 4000u) << "one message, not one per object";
    for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
  }
  // A copy made while the game runs is a load of its own, refused the same way, and adds nothing.
  const std::size_t before = engine().objects().size();
  // Only instantiating is meant to fail. The scene is untouched by it, which the count below
  // confirms.
  EXPECT_THROW(engine().Instantiate(*platform::Prefab::Load("prefabs/Bomb0.json", temp.path())), platform::DataError);
  // A frame is run before counting, so that anything left waiting to join the scene would show up.
  Step(1);
  EXPECT_EQ(engine().objects().size(), before);
}

// A template is checked once, until its file changes: mended, it loads; broken again, it fails.
TEST_F(Loader, ATemplateWhoseFileChangesIsCheckedAgain) {
  // The scene text stays the same in all three rounds, so a different outcome can come only from
  // the prefab file.
  const std::string scene = R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": {"prefab": "prefabs/Shot.json"}}]}]})";
  // The count is raw JSON, so the caller decides between a number and a quoted string.
  const auto write = [&](const char* count, int second) {
    const auto file = temp.Write("prefabs/Shot.json", std::string(R"({"object": {"components": [{"type": "Probe", "count": )") + count + "}]}}");
    // Written within one tick of the file clock, the file still reads as changed.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type(std::chrono::seconds(second)));
  };
  // Bad, good, bad covers both directions: neither a remembered failure nor a remembered success
  // may outlive a change to the file.
  const struct {
    const char* count;
    bool loads;
  } steps[] = {{"\"no\"", false}, {"1", true}, {"\"no\"", false}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Each round gets a modification time of its own: 1000, 1001 and 1002 seconds on the file
    // clock.
    write(steps[i].count, 1000 + i);
    EXPECT_EQ(ErrorOf(scene).empty(), steps[i].loads) << ErrorOf(scene);
  }
}

TEST_F(Loader, EveryProblemIsReportedAndNothingIsHalfBuilt) {
  LoadSceneText(R"({"objects": [{"name": "Old", "components": [{"type": "Probe"}]}]})");
  // Two fields of one component are wrong, so reading has to go on after the first mistake for
  // both to be reported.
  const auto bad = temp.Write("bad.json", R"({"objects": [
    {"name": "New", "components": [{"type": "Probe", "count": "x", "speed": "y"}]}]})");
  try {
    engine().LoadSceneFileNow(bad);
    FAIL() << "bad data loaded";
  } catch (const platform::DataError& e) {
    EXPECT_EQ(e.issues().size(), 2u);
  }
  // A failed load leaves the running scene alone.
  EXPECT_NE(engine().Find("Old"), nullptr);
  EXPECT_EQ(engine().Find("New"), nullptr);
  // The same through a deferred load.
  engine().LoadSceneFile(bad);
  // The deferred load happens during this step. Its failure does not throw out of the frame but
  // waits in the engine until TakeLoadError collects it.
  Step(1);
  EXPECT_NE(engine().Find("Old"), nullptr);
  EXPECT_TRUE(engine().TakeLoadError().has_value());
}

TEST_F(Loader, CheckWalksScenesPrefabsAndCourses) {
  temp.Write("scenes/0_Start.json", R"({"objects": [{"prefab": "prefabs/Coin.json"}]})");
  temp.Write("courses/Broken.json", R"({"object": {"name": "C", "components": [{"type": "Nope"}]}})");
  int checked = 0;
  const auto issues = platform::CheckDataDir(temp.path(), &checked);
  // The three files are the scene and the course written here and the Coin prefab written by the
  // fixture.
  EXPECT_EQ(checked, 3);
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_NE(issues[0].file.find("Broken.json"), std::string::npos);
  // The same folder named relative to the working directory finds the same files.
  const auto relative = std::filesystem::relative(temp.path(), std::filesystem::current_path());
  // The count is optional, and the course's unknown component must still be the one issue found.
  EXPECT_EQ(platform::CheckDataDir(relative).size(), 1u);
}

TEST_F(Loader, LiveEditsAndDumpsUseTheSameFieldList) {
  LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}, {"name": "B"}]})");
  auto* p = engine().Find("A")->GetComponent<Probe>();
  EXPECT_EQ(platform::SetFieldLive(engine(), *p, "count", 9), "");
  // The nested braces make a JSON object with the key "ref", not an array, because the JSON
  // library reads a list of pairs that start with a string as an object.
  EXPECT_EQ(platform::SetFieldLive(engine(), *p, "other", {{"ref", "B"}}), "");
  // A refused edit comes back as text and is not thrown. The dump below still shows 9, so the
  // attempt left the field alone.
  EXPECT_NE(platform::SetFieldLive(engine(), *p, "count", "nine"), "");
  EXPECT_NE(platform::SetFieldLive(engine(), *p, "missing", 1), "");
  const auto d = platform::DescribeComponent(*p);
  EXPECT_EQ(d["type"], "Probe");
  EXPECT_EQ(d["enabled"], true);
  EXPECT_EQ(d["count"], 9);
  // A dump writes a reference as the object's name alone, not in the {"ref": ...} form that data
  // uses, and writes an empty one as null.
  EXPECT_EQ(d["other"], "B");
  EXPECT_TRUE(d["peer"].is_null());
  EXPECT_EQ(d["steps"], nlohmann::json::array());
}

// A field named like a key of the component object itself is written with its type in front,
// in data and in dumps; any other field may be written so too.
TEST_F(Loader, FieldsNamedLikeTheComponentKeysAreQualified) {
  // The plain "type" key chooses the component, so the field of that name can be reached only as
  // "Probe.type". The count is written the long way too, though it has no need of it.
  LoadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Probe.type": 3, "Probe.count": 2}]}]})");
  const auto* p = engine().Find("A")->GetComponent<Probe>();
  EXPECT_EQ(p->type, 3);
  EXPECT_EQ(p->count, 2);
  const auto d = platform::DescribeComponent(*p);
  EXPECT_EQ(d["type"], "Probe");
  EXPECT_EQ(d["Probe.type"], 3);
  // The long form used in data does not carry over into the dump: only a field that clashes with a
  // component key gets the prefix.
  EXPECT_EQ(d["count"], 2);
  // CheckDataFile returns its issues instead of throwing them. The field must come back with one
  // "Probe." in front, not with a second one added to the key.
  const auto issues = platform::CheckDataFile(temp.Write("scenes/bad.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Probe", "Probe.nothing": 1}]}]})"), temp.path());
  ASSERT_EQ(issues.size(), 1u);
  EXPECT_EQ(issues[0].field, "Probe.nothing");
}

}  // namespace

namespace {

// The function is given only a name and no folder, so the decision rests on the spelling. In
// "ui/../../x" the first ".." returns to the assets folder and the second leaves it, so starting
// with a folder name is not enough.
TEST(AssetNames, OnlyNamesInsideTheAssetsFolderAreTaken) {
  struct Case {
    const char* name;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{{"ui/Star.png", true}, {"jump", true}, {"materials/Water.json", true},
                                         {"", false}, {"/etc/passwd", false}, {"../secret.png", false},
                                         {"ui/../../x", false}}) {
    EXPECT_EQ(platform::IsAssetName(c.name), c.ok) << c.name;
  }
}

}  // namespace
