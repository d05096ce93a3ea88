// The world map as the game ships it: its nodes built from the record, the information panel,
// taps on nodes and beside them, scrolling and gliding, the difficulty shown for the part in
// view, and the ways out to a level and back to the main menu.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "MenuFixture.h"
#include "menus/CameraDrag.h"
#include "menus/LevelInfo.h"
#include "menus/WorldMapManager.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/Prefab.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/runner/Runner.h"
#include "platform/scene/Layers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "run/LevelCourses.h"
#include "support/ShippedAssets.h"

namespace {

using game::CameraDrag;
using game::LevelInfo;
using game::WorldMapManager;

const std::string kPanel = "InfoPanel/Canvas/Panel/";
constexpr glm::vec4 kDarkOutline{0.145f, 0.0784f, 0.2078f, 1.0f};

std::string NodePath(int slot) {
  const std::string n = std::to_string(slot + 1);
  return "Levels/Level" + std::string(n.size() < 2 ? "0" : "") + n;
}

class WorldMapTest : public menutest::MenuTest {
 protected:
  void OpenMap(const std::function<void(game::SaveData&)>& prepare = {}) {
    StartAt(2, prepare);
    TakeClips();
  }
  WorldMapManager& map() { return On<WorldMapManager>("Camera"); }
  CameraDrag& drag() { return On<CameraDrag>("Camera"); }
  LevelInfo& info(int slot) { return On<LevelInfo>(NodePath(slot)); }
  platform::GameObject& node(int slot) { return Object(NodePath(slot)); }
  glm::vec3 NodePosition(int slot) { return node(slot).transform().position(); }
  float CameraZ() { return Object("Camera").transform().position().z; }
  void SetCameraZ(float z) {
    glm::vec3 p = Object("Camera").transform().position();
    p.z = z;
    Object("Camera").transform().SetPosition(p);
  }
  std::string PanelText(const std::string& name) { return On<platform::Text>(kPanel + name).text; }
  glm::vec2 TextureShift(int slot) {
    return node(slot).GetComponent<platform::MeshRenderer>()->currentMaterial().GetTextureOffset("_BaseMap");
  }
  glm::vec4 OutlineOf(int slot) { return node(slot).GetComponent<platform::Outline>()->outlineColor; }
  std::string StartState() { return On<platform::Animator>(kPanel + "Start").currentState(); }
  std::string PanelState() { return On<platform::Animator>("InfoPanel").currentState(); }
  bool Medal(const std::string& name) { return On<platform::Image>(kPanel + name).enabled(); }
  // Selects a node with a tap where the camera sees it, and lets the panel open.
  void TapNode(int slot) {
    TapWorld(NodePosition(slot));
    RunFor(0.3);
  }
  // The first of the map's 25 slots the level scene has no course for, or -1 when all have one.
  int FirstSlotWithoutCourse() {
    const auto listed = game::LevelCourses::Listed(engine());
    for (int slot = 0; slot < 25; ++slot) {
      if (!game::LevelCourses::Has(listed, slot)) return slot;
    }
    return -1;
  }
};

// A player part way through the first zone: two levels completed, one open, the rest locked.
void PartWayThrough(game::SaveData& r) {
  r.levelsData[0] = 2;
  r.levelsSkulls[0] = r.levelsStars[0] = true;
  r.levelsGreenCoins[0] = 3;
  r.levelsTime[0] = 350;
  r.levelsDeaths[0] = 4;
  r.levelsData[1] = 2;
  r.levelsTime[1] = 351;
  r.levelsSkulls[1] = true;
  r.levelsData[2] = 1;
  r.levelsTime[2] = 9;
}

TEST_F(WorldMapTest, NodesAreBuiltFromTheRecord) {
  OpenMap(PartWayThrough);
  const struct {
    int slot;
    int state;
    const char* bestTime;
    glm::vec2 shift;
  } nodes[] = {{0, 2, "Best Time: 350 : 00", {0, 0}},   {1, 2, "Best Time: --:--:--", {0.2f, 0}},
               {2, 1, "Best Time: 9 : 00", {0, 0}},     {3, 0, "Best Time: --:--:--", {0, 0}},
               {24, 0, "Best Time: --:--:--", {0, 0}}};
  for (const auto& n : nodes) {
    SCOPED_TRACE(n.slot);
    EXPECT_EQ(info(n.slot).state, n.state);
    EXPECT_EQ(info(n.slot).bestTime, n.bestTime);
    EXPECT_EQ(TextureShift(n.slot), n.shift);
  }
  EXPECT_TRUE(info(0).skullUnlocked);
  EXPECT_TRUE(info(0).starUnlocked);
  EXPECT_EQ(info(0).greenCoins, 3);
  EXPECT_EQ(info(0).deaths, 4);
  EXPECT_FALSE(info(1).starUnlocked);
  // The highest open slot is the one to play: the selector sits on it and the camera looks at it.
  EXPECT_EQ(map().nextLevelToPlay, 2);
  EXPECT_EQ(Object("Selector").transform().position(), NodePosition(2));
  EXPECT_FLOAT_EQ(CameraZ(), NodePosition(2).z - 150.0f);
  // Every visit lists the titles again after those already there; the run reads them by slot.
  EXPECT_EQ(record().titleName.size(), 25u);
  EXPECT_EQ(record().titleName[0], info(0).titleName);
  engine().LoadScene(2);
  Step(2);
  EXPECT_EQ(record().titleName.size(), 50u);
  // The extra levels keep their locks while they are locked.
  EXPECT_TRUE(Exists("Lock01"));
  EXPECT_TRUE(Exists("Lock02"));
}

TEST_F(WorldMapTest, CompletedNodesShiftTheirTextureBySlot) {
  OpenMap([](game::SaveData& r) {
    for (const int slot : {5, 6, 7, 13, 21, 22, 23, 24}) r.levelsData[static_cast<std::size_t>(slot)] = 2;
  });
  const struct {
    int slot;
    float shift;
  } cases[] = {{5, 0.2f}, {6, -0.2f}, {7, 0.2f}, {13, -0.2f}, {21, 0.2f}, {22, 0.4f}, {23, 0.4f}, {24, 0.4f}, {8, 0.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(TextureShift(c.slot).x, c.shift) << c.slot;
  // Opened extra levels lose their locks.
  Step();
  EXPECT_FALSE(Exists("Lock01"));
  EXPECT_FALSE(Exists("Lock02"));
}

TEST_F(WorldMapTest, AFirstVisitOpensOnlyTheFirstNodeAndLeavesTheCameraWhereItIs) {
  OpenMap();
  EXPECT_EQ(map().nextLevelToPlay, 0);
  EXPECT_EQ(Object("Selector").transform().position(), NodePosition(0));
  // Node 0 stands at z = 110: 110 - 150 is not past -30, so the camera stays at its start.
  EXPECT_FLOAT_EQ(CameraZ(), -40.0f);
  EXPECT_EQ(info(0).state, 1);
  for (int slot = 1; slot < 25; ++slot) EXPECT_EQ(info(slot).state, 0) << slot;
  TapNode(3);
  EXPECT_EQ(PanelText("Completion"), "Locked");
  EXPECT_EQ(StartState(), "DeselectStart");
}

TEST_F(WorldMapTest, WithNothingLeftOpenTheSelectorGoesAndTheFirstSlotStaysCompleted) {
  OpenMap([](game::SaveData& r) { r.levelsData[0] = 2; });
  Step();
  EXPECT_FALSE(Exists("Selector"));
  EXPECT_EQ(record().levelsData[0], 2);
}

TEST_F(WorldMapTest, TheSeventeenthStarCoinOpensSlot24) {
  const struct {
    int stars;  // star coins in slots 0, 1, 2, ... below 24
    int slot24Before;
    int slot24After;
  } cases[] = {{16, 0, 0}, {17, 0, 1}, {17, 2, 2}, {23, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stars);
    OpenMap([&](game::SaveData& r) {
      for (int i = 0; i < c.stars; ++i) r.levelsStars[static_cast<std::size_t>(i)] = true;
      r.levelsData[24] = c.slot24Before;
    });
    EXPECT_EQ(record().levelsData[24], c.slot24After);
    // Opened in this same build, the node shows it at once.
    EXPECT_EQ(info(24).state, c.slot24After);
    Restart(engine().config());
  }
}

// The count runs with the slots: a 17th star coin beyond slot 24 is counted after node 24 was
// built, so the node shows it only from the next visit.
TEST_F(WorldMapTest, AStarCoinBeyondSlot24OpensItFromTheNextVisit) {
  engine().LoadSceneNow(0);
  for (int i = 0; i < 16; ++i) record().levelsStars[static_cast<std::size_t>(i)] = true;
  record().levelsStars[26] = true;
  engine().LoadSceneNow(2);
  // Two more nodes past the shipped ones, as a longer map would have.
  const auto prefab = platform::Prefab::Load("prefabs/LevelNode.json", engine().config().assetsDir);
  for (int extra = 0; extra < 2; ++extra) {
    platform::GameObject* n = engine().Instantiate(*prefab, {0, 6, 1300.0f + 40 * extra}, glm::quat(1, 0, 0, 0));
    map().levelInf.emplace_back(n->GetComponent<LevelInfo>());
    map().levelsObj.emplace_back(n);
  }
  Step();
  EXPECT_EQ(record().levelsData[24], 1);
  EXPECT_EQ(info(24).state, 0);
  engine().LoadScene(2);
  Step(2);
  EXPECT_EQ(info(24).state, 1);
}

TEST_F(WorldMapTest, ThePanelShowsTheNodesMedalsAndCompletion) {
  OpenMap([](game::SaveData& r) {
    PartWayThrough(r);
    r.levelsData[4] = 2;  // no medals, no coins
  });
  // Node 0 is the tutorial as shipped; here it stands for an ordinary level first.
  info(0).titleName = "First Climb";
  TapNode(0);
  EXPECT_EQ(PanelText("Title"), info(0).titleName);
  EXPECT_EQ(On<platform::Text>(kPanel + "Title").color, info(0).titleColor);
  EXPECT_EQ(PanelText("BestTime"), "Best Time: 350 : 00");
  EXPECT_EQ(PanelText("Deaths"), "Total Deaths: 4");
  EXPECT_EQ(PanelText("Completion"), "100%\nCompleted");
  for (const char* medal : {"Skull", "Star", "Green1", "Green2", "Green3"}) EXPECT_TRUE(Medal(medal)) << medal;
  EXPECT_EQ(StartState(), "SelectStart");

  const struct {
    int slot;
    const char* completion;
    glm::vec4 colour;
  } cases[] = {{1, "50%\nCompleted", {0.56f, 1, 0, 1}},
               {4, "25%\nCompleted", {0.56f, 1, 0, 1}},
               {2, "Unlocked", {0.56f, 1, 0, 1}},
               {3, "Locked", {1, 0.16f, 0.25f, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    // The open panel may cover the next node: it closes first, as a tap beside it would.
    map().SelectLevel(nullptr, false);
    RunFor(0.2);
    TapNode(c.slot);
    ASSERT_EQ(map().levelSelected.get(), &node(c.slot));
    EXPECT_EQ(PanelText("Completion"), c.completion);
    EXPECT_EQ(On<platform::Text>(kPanel + "Completion").color, c.colour);
  }
  EXPECT_FALSE(Medal("Star"));
  EXPECT_FALSE(Medal("Green1"));
  EXPECT_EQ(StartState(), "DeselectStart");
  EXPECT_FALSE(On<platform::Button>(kPanel + "Start").interactable);
  // A node titled "Tutorial" says so in place of its completion.
  info(0).titleName = "Tutorial";
  map().SelectLevel(nullptr, false);
  SetCameraZ(-40);
  RunFor(0.2);
  TapNode(0);
  EXPECT_EQ(PanelText("Completion"), "Tutorial");
  EXPECT_EQ(On<platform::Text>(kPanel + "Completion").color, glm::vec4(0.05f, 0.69f, 0.94f, 1));
}

// A level finished only with an assist on shows its assisted best, marked as such; once an
// unassisted best exists, the panel shows that one, whichever is faster.
TEST_F(WorldMapTest, ThePanelShowsTheUnassistedBestElseTheAssistedOneMarked) {
  const struct {
    int best, assisted;
    const char* shown;
  } cases[] = {{999, 999, "Best Time: --:--:--"},    {999, 45, "Assisted Best: 45 : 00"},
               {999, 350, "Assisted Best: 350 : 00"}, {999, 351, "Best Time: --:--:--"},
               {60, 20, "Best Time: 60 : 00"},        {350, 999, "Best Time: 350 : 00"},
               {351, 30, "Assisted Best: 30 : 00"}};
  OpenMap([&](game::SaveData& r) {
    for (std::size_t slot = 0; slot < std::size(cases); ++slot) {
      r.levelsData[slot] = 2;
      r.levelsTime[slot] = cases[slot].best;
      r.levelsAssistedTime[slot] = cases[slot].assisted;
    }
  });
  for (std::size_t slot = 0; slot < std::size(cases); ++slot) {
    EXPECT_EQ(info(static_cast<int>(slot)).bestTime, cases[slot].shown) << slot;
  }
  TapNode(1);
  EXPECT_EQ(PanelText("BestTime"), "Assisted Best: 45 : 00");
}

TEST_F(WorldMapTest, ATapSelectsANodeBesideItClosesThePanelAndOnNothingChangesNothing) {
  OpenMap(PartWayThrough);
  TapWorld(NodePosition(1));
  EXPECT_EQ(map().levelSelected.get(), &node(1));
  EXPECT_EQ(OutlineOf(1), glm::vec4(1.0f));
  EXPECT_EQ(PanelState(), "InfoPanelOpen");
  EXPECT_EQ(Object("InfoPanel").transform().position(), NodePosition(1));
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"map_select"});
  // Another node: the first gets its dark outline back.
  TapNode(0);
  EXPECT_EQ(OutlineOf(1), kDarkOutline);
  EXPECT_EQ(OutlineOf(0), glm::vec4(1.0f));

  // Beside the nodes (the sea): the panel closes a moment later, the last choice is kept.
  TapWorld({60, 0, NodePosition(0).z + 30});
  EXPECT_EQ(map().levelSelected.get(), &node(0));
  RunFor(0.25);
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  EXPECT_EQ(map().lastLevelSelected.get(), &node(0));
  EXPECT_EQ(PanelState(), "InfoPanelClose");
  EXPECT_EQ(StartState(), "DeselectStart");
  EXPECT_EQ(OutlineOf(0), kDarkOutline);

  // The sky: nothing at all.
  TakeClips();
  Tap({640, 715});
  RunFor(0.3);
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  EXPECT_TRUE(TakeClips().empty());

  // An object on the "UI" layer is taken as a node.
  node(5).tag = "Untagged";
  node(5).layer = platform::Layers::kUI;
  TapNode(5);
  EXPECT_EQ(map().levelSelected.get(), &node(5));
  EXPECT_EQ(map().LayerGround, platform::Layers::kUI);
}

TEST_F(WorldMapTest, ATapOnTheInterfaceIsNotATapOnTheMap) {
  OpenMap(PartWayThrough);
  // A node placed right behind the back button, where a tap's ray would find it.
  const glm::vec2 back = ScreenPointOf("Hud/Back");
  const platform::Ray ray = camera().ScreenPointToRay(back);
  node(7).transform().SetPosition(ray.GetPoint(150.0f));
  Step();
  platform::RaycastHit hit;
  ASSERT_TRUE(camera().RaycastFromScreen(back, hit));
  ASSERT_EQ(hit.gameObject(), &node(7));
  Tap(back);
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  // The button itself works: back to the menu.
  RunFor(1.1);
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
}

TEST_F(WorldMapTest, SelectingGlidesTheCameraButNotForNodesNearTheStart) {
  OpenMap(PartWayThrough);
  drag().RepositionCam({0, 0, 120.0f});
  EXPECT_TRUE(drag().canMove);
  drag().RepositionCam({0, 0, 120.01f});
  EXPECT_FALSE(drag().canMove);
  EXPECT_NEAR(drag().wayPoint.z, -29.99f, 1e-3f);
  drag().canMove = true;
  // From z = 20, node 4 is 92 units off: the camera glides to it and stops within 10 units.
  SetCameraZ(20);
  Step();
  TapWorld(NodePosition(4));
  EXPECT_FALSE(drag().canMove);
  EXPECT_FLOAT_EQ(drag().wayPoint.z, NodePosition(4).z - 150.0f);
  const float before = CameraZ();
  Step();
  EXPECT_GT(CameraZ(), before);
  RunFor(0.5);
  EXPECT_TRUE(drag().canMove);
  EXPECT_LT(std::abs(CameraZ() - drag().wayPoint.z), 10.0f);
}

TEST_F(WorldMapTest, DraggingScrollsAlongTheMapWithinItsEnds) {
  OpenMap(PartWayThrough);
  const float start = CameraZ();
  // Held to the left of where it went down: the camera runs on along the path, faster the farther.
  input().SimulateDrag({1000, 100}, {700, 100}, 0.2);
  RunFor(0.25);
  const float nearDrag = CameraZ() - start;
  EXPECT_GT(nearDrag, 0.0f);
  SetCameraZ(start);
  input().SimulateDrag({1200, 100}, {200, 100}, 0.2);
  RunFor(0.25);
  EXPECT_GT(CameraZ() - start, nearDrag);
  // Never past its ends.
  input().SimulateDrag({1250, 100}, {20, 100}, 4.0);
  RunFor(4.1);
  EXPECT_FLOAT_EQ(CameraZ(), 1075.0f);
  input().SimulateDrag({20, 100}, {1250, 100}, 4.0);
  RunFor(4.1);
  EXPECT_FLOAT_EQ(CameraZ(), -40.0f);
}

// Two fingers on the map: the scroll follows the first, held left of where it went down; the
// second neither scrolls it nor picks the node it lands on. One finger alone taps a node.
TEST_F(WorldMapTest, TheMapFollowsTheFirstFingerAndASecondNeitherScrollsNorSelects) {
  OpenMap(PartWayThrough);
  auto touch = [&](int finger, const char* phase, glm::vec2 p) {
    const nlohmann::json body = {{"finger", finger}, {"phase", phase}, {"pos", {p.x, p.y}}};
    ASSERT_EQ(platform::RunnerExtensions::Commands().at("touch")(engine(), body), "");
  };
  const glm::vec2 nodeOne(camera().WorldToScreenPoint(NodePosition(1)));
  const float start = CameraZ();
  touch(1, "down", {1000, 100});
  Step(2);
  touch(2, "down", nodeOne);
  Step(2);
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  touch(2, "move", {200, 100});
  RunFor(0.25);
  EXPECT_FLOAT_EQ(CameraZ(), start);
  touch(1, "move", {700, 100});
  RunFor(0.25);
  EXPECT_GT(CameraZ(), start);
  touch(1, "up", {700, 100});
  touch(2, "up", {200, 100});
  Step(2);
  SetCameraZ(start);
  Step();
  touch(1, "down", nodeOne);
  Step();
  touch(1, "up", nodeOne);
  Step(2);
  EXPECT_EQ(map().levelSelected.get(), &node(1));
}

TEST_F(WorldMapTest, TheDifficultyShownFollowsTheCamera) {
  OpenMap();
  const struct {
    float z;
    const char* sprite;
  } cases[] = {{-40, "ui/Zone1.png"}, {199.9f, "ui/Zone1.png"}, {200, "ui/Zone2.png"}, {549.9f, "ui/Zone2.png"},
               {550, "ui/Zone3.png"}, {904.9f, "ui/Zone3.png"}, {905, "ui/Zone4.png"}, {1075, "ui/Zone4.png"}};
  for (const auto& c : cases) {
    SetCameraZ(c.z);
    RunFor(0.21);
    EXPECT_EQ(On<platform::Image>("Hud/Difficulty").sprite->name(), c.sprite) << c.z;
  }
}

// An open slot the level scene has no course for yet shows as coming soon and cannot be started:
// a build whose level scene lists no course for slot 3.
TEST_F(WorldMapTest, AnOpenSlotWithoutACourseIsComingSoon) {
  constexpr int soon = 3;
  nlohmann::json level = nlohmann::json::parse(testsupport::ShippedScene("3_Level.json"));
  for (auto& object : level["objects"]) {
    if (object["name"] != "Manager") continue;
    for (auto& component : object["components"]) {
      if (component["type"] == "Manager") component["levelList"][soon] = nullptr;
    }
  }
  platform::EngineConfig config = engine().config();
  config.assetsDir = testsupport::ShippedAssetsWith(temp, {{"3_Level.json", level.dump()}});
  Restart(config);
  ASSERT_EQ(FirstSlotWithoutCourse(), soon);
  OpenMap([soon](game::SaveData& r) {
    PartWayThrough(r);
    r.levelsData[static_cast<std::size_t>(soon)] = 1;
  });
  SetCameraZ(NodePosition(soon).z - 150.0f);
  RunFor(0.2);
  TapNode(soon);
  ASSERT_EQ(map().levelSelected.get(), &node(soon));
  EXPECT_EQ(PanelText("Completion"), "Coming soon");
  EXPECT_EQ(On<platform::Text>(kPanel + "Completion").color, glm::vec4(0.78f, 0.84f, 0.95f, 1));
  TakeClips();
  map().PlayTransiton(1);
  EXPECT_TRUE(TakeClips().empty());
  RunFor(1.1);
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
}

TEST_F(WorldMapTest, StartingALevelSetsTheSlotAndLeavesThroughTheTransition) {
  OpenMap(PartWayThrough);
  auto& music = On<platform::AudioSource>("DataManager/MenuMusic");
  EXPECT_TRUE(music.isPlaying());
  TapNode(0);
  TakeClips();
  TapUi(kPanel + "Start");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  EXPECT_EQ(record().currentLevel, 0);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_EQ(On<platform::Animator>("Transition").currentState(), "TransClose");
  RunFor(1.05);
  EXPECT_EQ(engine().sceneBuildIndex(), 3);
  EXPECT_FLOAT_EQ(Lowpass(), 22000.0f);
  EXPECT_NE(engine().FindByPath("Tutorial"), nullptr);
}

// Back from a level the menu music is paused: the map starts it again, muffled.
TEST_F(WorldMapTest, TheMapStartsTheMenuMusicWhenItIsNotPlaying) {
  OpenMap([this](game::SaveData&) { On<platform::AudioSource>("DataManager/MenuMusic").Pause(); });
  EXPECT_TRUE(On<platform::AudioSource>("DataManager/MenuMusic").isPlaying());
  EXPECT_FLOAT_EQ(Lowpass(), 1000.0f);
  EXPECT_TRUE(record().isPlaying);
}

TEST_F(WorldMapTest, BackToTheMenuKeepsTheMusicAndSkipsTheIntro) {
  OpenMap();
  TapUi("Hud/Back");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  RunFor(1.05);
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
  EXPECT_FLOAT_EQ(Lowpass(), 22000.0f);
  EXPECT_TRUE(On<platform::AudioSource>("DataManager/MenuMusic").isPlaying());
  Step();
  EXPECT_EQ(On<platform::Animator>("Canvas").currentState(), "MainCanvasIdle");
}

TEST_F(WorldMapTest, TheKeyboardAndAControllerChooseAndStartLevels) {
  OpenMap(PartWayThrough);
  // The first press opens the panel on the level to play next; sideways steps along the path.
  Key("right");
  EXPECT_EQ(map().levelSelected.get(), &node(2));
  Key("left");
  Key("left");
  EXPECT_EQ(map().levelSelected.get(), &node(0));
  Key("left");
  EXPECT_EQ(map().levelSelected.get(), &node(0));
  // Back closes the panel; confirm opens it again where it was.
  Key("escape");
  RunFor(0.1);
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  input().SimulateGamepadConnected(true);
  Step();
  input().SimulateGamepadPress("buttonSouth");
  Step(2);
  EXPECT_EQ(map().levelSelected.get(), &node(0));
  RunFor(0.3);
  input().SimulateGamepadPress("buttonSouth");
  RunFor(1.1);
  EXPECT_EQ(engine().sceneBuildIndex(), 3);
}

TEST_F(WorldMapTest, TheHelpWindowOpensAndClosesWithItsSoundsAndKeepsTheMapStill) {
  OpenMap();
  TapUi("Hud/HelpButton");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_open"});
  EXPECT_EQ(On<platform::Animator>("Hud/Help").currentState(), "WindowOpen");
  RunFor(0.4);
  EXPECT_TRUE(Shown("Hud/Help/Panel"));
  // The window lies over the map: neither a tap nor a key reaches a node.
  TapNode(0);
  Key("right");
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  TakeClips();
  Key("escape");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  RunFor(0.3);
  EXPECT_FALSE(Shown("Hud/Help/Panel"));
  EXPECT_EQ(engine().sceneBuildIndex(), 2);
}

TEST_F(WorldMapTest, BackWithNoPanelOpenReturnsToTheMenu) {
  OpenMap();
  Key("escape");
  RunFor(1.1);
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
}

}  // namespace

namespace {

class WorldMapFocusTest : public WorldMapTest {
 protected:
  bool RingShown() { return Shown("KeyFocus/Ring"); }
  // The ring's middle lies on the node's middle as the camera sees it, and the ring is bigger
  // than the node's top.
  void ExpectRingOn(int slot) {
    ASSERT_TRUE(RingShown()) << slot;
    const platform::Rect ring = On<platform::UIRect>("KeyFocus/Ring").ScreenRect();
    const glm::vec2 top(camera().WorldToScreenPoint(NodePosition(slot)));
    EXPECT_TRUE(ring.Contains(top)) << slot;
    const glm::vec3 rim = NodePosition(slot) + glm::vec3(node(slot).transform().lossyScale().x * 0.5f, 0.0f, 0.0f);
    EXPECT_GT(ring.max.x, camera().WorldToScreenPoint(rim).x) << slot;
    for (int other = 0; other < 4; ++other) {
      if (other == slot) continue;
      const glm::vec2 middle(camera().WorldToScreenPoint(NodePosition(other)));
      EXPECT_FALSE(ring.Contains(middle)) << slot << " ringed " << other;
    }
  }
};

TEST_F(WorldMapFocusTest, ARingShowsTheNodeTheKeysAreOnWithThePanelOpenOrShut) {
  OpenMap(PartWayThrough);
  EXPECT_FALSE(RingShown()) << "no key used yet";
  const struct {
    const char* key;
    int slot;
    bool panel;
  } steps[] = {{"right", 2, true}, {"left", 1, true},    {"escape", 1, false}, {"left", 1, true},
               {"left", 0, true},  {"escape", 0, false}, {"return", 0, true}};
  for (const auto& s : steps) {
    Key(s.key);
    RunFor(0.6);
    EXPECT_EQ(map().levelSelected.get() != nullptr, s.panel) << s.key;
    ExpectRingOn(s.slot);
  }
  // The pointer hides it (a tap on the sea, which closes the panel too); the next key brings it
  // back where the keys were.
  Tap({1200.0f, 200.0f});
  RunFor(0.3);
  EXPECT_FALSE(RingShown());
  EXPECT_EQ(map().levelSelected.get(), nullptr);
  Key("left");
  ExpectRingOn(0);
  // An open window hides it.
  TapUi("Hud/HelpButton");
  RunFor(0.4);
  Key("right");
  EXPECT_FALSE(RingShown());
  Key("escape");
  RunFor(0.3);
  Key("right");
  RunFor(0.6);
  ExpectRingOn(1);
}

}  // namespace
