// The shop as the game ships it, in the main menu: buying and choosing skins by tapping their
// buttons, the skins that achievements open, the water colours and their green-coin thresholds,
// the menu's water re-coloured at once, the row of skins a page at a time, the colour-blind
// palette switch, and the chosen skin reaching the next level and the next start.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menus/MainMenu.h"
#include "menus/SkinStrip.h"
#include "platform/core/Log.h"
#include "platform/data/Prefab.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/NewBehaviourScript.h"
#include "player/SkinAssigner.h"
#include "run/Manager.h"
#include "water/WorldWater.h"

namespace {

using game::MainMenu;

const std::string kPanel = "Canvas/Shop/Panel/";
const std::string kSkins = kPanel + "Skins/";

std::string SkinButton(int skin) {
  char name[8];
  std::snprintf(name, sizeof name, "Skin%02d", skin);
  return kSkins + name;
}
std::string WaterButton(int colour) { return kPanel + "Water" + std::to_string(colour); }

// Green coins spread over the level slots, three a level at most.
void GiveGreenCoins(game::SaveData& r, int coins) {
  for (std::size_t slot = 0; coins > 0; ++slot, coins -= 3) r.levelsGreenCoins[slot] = std::min(coins, 3);
}

class ShopTest : public menutest::MenuTest {
 protected:
  // The menu after its intro with the shop open and nothing played yet.
  void OpenShop(const std::function<void(game::SaveData&)>& prepare = {}) {
    StartAt(1, prepare);
    RunFor(1.7);
    menu().TriggerShop();
    RunFor(0.4);
    ASSERT_TRUE(Shown(kPanel + "Close"));
    TakeClips();
  }
  MainMenu& menu() { return On<MainMenu>("Canvas"); }
  game::SkinStrip& strip() { return On<game::SkinStrip>(kPanel + "Skins"); }
  const game::SkinAssigner& skins() { return On<game::SkinAssigner>("SkinManager"); }
  bool Locked(const std::string& button) { return Exists(button + "/Lock"); }
  std::string Text(const std::string& path) { return On<platform::Text>(path).text; }
  glm::vec2 At(const std::string& path) { return On<platform::UIRect>(path).anchoredPosition; }
  // Taps a skin's button, turning the row to its page first as a player would.
  void TapSkin(int skin) {
    strip().ShowButton(skin);
    RunFor(0.4);
    TakeClips();
    TapUi(SkinButton(skin));
  }
  glm::vec4 WaterTint() { return On<platform::MeshRenderer>("Water").currentMaterial().GetColor("WaterColor"); }
};

// A purchase by its code, one coin short of the price and then with exactly the price.
TEST_F(ShopTest, BuyingNeedsThePriceAndSavesAtOnce) {
  OpenShop([](game::SaveData& r) { r.totalCoins = 249; });
  menu().Buy("072500");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  EXPECT_EQ(record().totalCoins, 249);
  EXPECT_FALSE(record().skinList[7]);
  EXPECT_EQ(record().defaultSkin, 0);
  EXPECT_EQ(skins().skinToUse, 0);
  EXPECT_TRUE(store().flushed().empty()) << "nothing saved";

  record().totalCoins = 250;
  menu().Buy("072500");
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"menu_unlock"});
  EXPECT_EQ(record().totalCoins, 0);
  EXPECT_TRUE(record().skinList[7]);
  EXPECT_EQ(record().defaultSkin, 7);
  EXPECT_EQ(skins().skinToUse, 7);
  EXPECT_EQ(std::get<int>(store().flushed().at("TotalCoins")), 0);
  EXPECT_EQ(std::get<int>(store().flushed().at("DefaultSkin")), 7);
  // The shop refreshed: the counters now, the lock at the end of the frame.
  EXPECT_EQ(Text(kPanel + "CoinCounter/Value"), "0");
  EXPECT_EQ(Text(kPanel + "TotalSkins"), "Total Skins: 2 /29");
  Step();
  EXPECT_FALSE(Locked(SkinButton(7)));
  EXPECT_TRUE(Locked(SkinButton(6)));
  EXPECT_EQ(At(kSkins + "SelectedSkin").x, At(SkinButton(7)).x);
}

// The shop's own buttons: a price tag read by a tap, one coin short and then enough.
TEST_F(ShopTest, TappingAPricedSkinBuysItWhenTheCoinsAreThere) {
  OpenShop([](game::SaveData& r) { r.totalCoins = 149; });
  TapSkin(7);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_close"});
  EXPECT_TRUE(Locked(SkinButton(7)));
  record().totalCoins = 150;
  TapUi(SkinButton(7));
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"menu_unlock"});
  EXPECT_FALSE(Locked(SkinButton(7)));
  EXPECT_EQ(record().totalCoins, 0);
  EXPECT_EQ(record().defaultSkin, 7);
}

TEST_F(ShopTest, BuyingTheLastSkinCompletesTheSet) {
  OpenShop([](game::SaveData& r) {
    r.skinList.assign(29, true);
    r.skinList[27] = false;
    r.totalCoins = 1000;
  });
  EXPECT_EQ(Text(kPanel + "TotalSkins"), "Total Skins: 28 /29");
  TapSkin(27);
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"menu_unlock"});
  EXPECT_EQ(record().totalCoins, 550);
  EXPECT_EQ(Text(kPanel + "TotalSkins"), "Total Skins: 29 /29");
  for (int skin = 0; skin < 29; ++skin) EXPECT_FALSE(Locked(SkinButton(skin))) << skin;
}

// An achievement skin cannot be bought; once its counter is reached the next refresh opens it,
// and then the same button chooses it: the marker drops 90 below the button, nothing is saved,
// and a refresh puts the marker back at its own height.
TEST_F(ShopTest, AnAchievementSkinOpensFromItsCounterAndIsThenChosen) {
  OpenShop([](game::SaveData& r) {
    r.totalDeaths = 149;
    r.totalCoins = 999;
  });
  TapSkin(3);
  EXPECT_TRUE(TakeClips().empty());
  EXPECT_FALSE(record().skinList[3]);
  EXPECT_EQ(record().totalCoins, 999);
  const float markerHeight = At(kSkins + "SelectedSkin").y;

  record().totalDeaths = 150;
  menu().LoadShop();
  Step();
  EXPECT_TRUE(record().skinList[3]);
  EXPECT_FALSE(Locked(SkinButton(3)));
  TapUi(SkinButton(3));
  EXPECT_EQ(TakeClips(), std::vector<std::string>{"click_open"});
  EXPECT_EQ(record().defaultSkin, 3);
  EXPECT_EQ(skins().skinToUse, 3);
  EXPECT_EQ(At(kSkins + "SelectedSkin"), At(SkinButton(3)) - glm::vec2(0.0f, MainMenu::kSkinMarkerDrop));
  EXPECT_TRUE(store().flushed().empty()) << "choosing is kept in memory";

  menu().LoadShop();
  EXPECT_EQ(At(kSkins + "SelectedSkin").x, At(SkinButton(3)).x);
  EXPECT_EQ(At(kSkins + "SelectedSkin").y, markerHeight);
}

// Every achievement at its threshold and one short of it, each on its own record.
TEST_F(ShopTest, AchievementSkinsOpenAtTheirThresholds) {
  const auto completed = [](std::vector<int> slots) {
    return [slots](game::SaveData& r) {
      for (const int s : slots) r.levelsData[static_cast<std::size_t>(s)] = 2;
    };
  };
  const struct {
    int skin;
    std::function<void(game::SaveData&)> justShort, reached;
  } cases[] = {
      {3, [](game::SaveData& r) { r.totalDeaths = 149; }, [](game::SaveData& r) { r.totalDeaths = 150; }},
      {8, [](game::SaveData& r) { r.totalDeaths = 44; }, [](game::SaveData& r) { r.totalDeaths = 45; }},
      {9, [](game::SaveData& r) { r.totalJumps = 299; }, [](game::SaveData& r) { r.totalJumps = 300; }},
      {24, [](game::SaveData& r) { r.totalJumps = 499; }, [](game::SaveData& r) { r.totalJumps = 500; }},
      {11, [](game::SaveData& r) { r.totalCandies = 24; }, [](game::SaveData& r) { r.totalCandies = 25; }},
      {21, [](game::SaveData& r) { r.totalRevives = 44; }, [](game::SaveData& r) { r.totalRevives = 45; }},
      {5, completed({14}), completed({14, 15})},
      {16, completed({0, 1, 2, 3, 4}), completed({0, 1, 2, 3, 4, 5})},
      {16, completed({1, 2, 3, 4, 5, 7, 8}), completed({0, 1, 2, 3, 4, 5, 6})},
      {23, completed({17, 19}), completed({18})},
      {28,
       [](game::SaveData& r) {
         r.levelsData[6] = 2;
         r.levelsGreenCoins[6] = 3;
         r.levelsStars[6] = true;
       },
       [](game::SaveData& r) {
         r.levelsData[6] = 2;
         r.levelsGreenCoins[6] = 3;
         r.levelsStars[6] = true;
         r.levelsSkulls[6] = true;
       }},
  };
  for (const auto& c : cases) {
    for (const bool reached : {false, true}) {
      SCOPED_TRACE(testing::Message() << "skin " << c.skin << (reached ? " reached" : " one short"));
      OpenShop(reached ? c.reached : c.justShort);
      EXPECT_EQ(record().skinList[static_cast<std::size_t>(c.skin)], reached);
      EXPECT_EQ(Locked(SkinButton(c.skin)), !reached);
      Restart(engine().config());
    }
  }
}

// Colour 0 is always open; colours 1 to 4 need 10, 15, 20 and 30 green coins. A locked colour
// is silent and changes nothing; every choice re-colours the menu's water, sky and waterfall at
// once and moves the marker under the colour in use. The counter has two digits from 1 to 9.
TEST_F(ShopTest, WaterColoursOpenByGreenCoinsAndRecolourTheMenuAtOnce) {
  const struct {
    int greenCoins;
    int open;  // colours 0 .. open - 1 are open
    const char* counter;
  } cases[] = {{0, 1, "0"},   {1, 1, "01"},  {9, 1, "09"},  {10, 2, "10"}, {14, 2, "14"},
               {15, 3, "15"}, {19, 3, "19"}, {20, 4, "20"}, {29, 4, "29"}, {30, 5, "30"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.greenCoins);
    OpenShop([&](game::SaveData& r) { GiveGreenCoins(r, c.greenCoins); });
    EXPECT_EQ(menu().greenCounter, c.greenCoins);
    EXPECT_EQ(Text(kPanel + "GreenCounter/Value"), c.counter);
    const game::WorldWater& look = On<game::WorldWater>("Water");
    for (int colour = 4; colour >= 0; --colour) {
      const bool open = colour < c.open;
      EXPECT_EQ(Locked(WaterButton(colour)), !open) << colour;
      const int before = record().waterColor;
      TapUi(WaterButton(colour));
      const int now = open ? colour : before;
      EXPECT_EQ(record().waterColor, now) << colour;
      EXPECT_EQ(TakeClips(), open ? std::vector<std::string>{"click_open"} : std::vector<std::string>{}) << colour;
      EXPECT_EQ(WaterTint(), look.waterColors[static_cast<std::size_t>(now)]);
      EXPECT_EQ(camera().backgroundColor, look.waterColors[static_cast<std::size_t>(now)]);
      EXPECT_EQ(On<platform::MeshRenderer>("Waterfall").currentMaterial().GetTexture("scrollTexture"),
                look.waterFallTexs[static_cast<std::size_t>(now)]);
      EXPECT_EQ(At(kPanel + "SelectedWater").x, At(WaterButton(now)).x);
    }
    EXPECT_TRUE(store().flushed().empty()) << "a colour is kept in memory";
    Restart(engine().config());
  }
}

TEST_F(ShopTest, AnUnknownColourOrPurchaseCodeChangesNothing) {
  OpenShop([](game::SaveData& r) {
    GiveGreenCoins(r, 30);
    r.waterColor = 2;
    r.totalCoins = 999;
  });
  for (const int colour : {-1, 5, 12}) {
    menu().ChangeWaterColor(colour);
    EXPECT_EQ(record().waterColor, 2);
  }
  platform::Log::ClearCaptured();
  for (const char* code : {"", "07250", "x72500", "292500", "3x"}) {
    menu().Buy(code);
    EXPECT_EQ(record().totalCoins, 999) << code;
  }
  EXPECT_TRUE(TakeClips().empty());
  int errors = 0;
  for (const auto& e : platform::Log::Captured()) errors += e.level == platform::LogLevel::Error;
  EXPECT_EQ(errors, 5);
}

// The row shows the page of the chosen skin first; the arrows turn the pages, and only the
// buttons of the page in view can be tapped or reached by the keyboard's focus.
TEST_F(ShopTest, TheRowOfSkinsTurnsAPageAtATime) {
  OpenShop([](game::SaveData& r) {
    r.skinList[14] = true;
    r.defaultSkin = 14;
  });
  const int per = strip().perPage;
  ASSERT_EQ(strip().pageCount(), (29 + per - 1) / per);
  EXPECT_EQ(strip().page, 14 / per);
  for (int skin = 0; skin < 29; ++skin) EXPECT_EQ(Shown(SkinButton(skin)), skin / per == 14 / per) << skin;
  EXPECT_TRUE(Shown(kSkins + "SelectedSkin"));
  for (int taps = 0; strip().page > 0 && taps < strip().pageCount(); ++taps) {
    TapUi(kPanel + "SkinsPrevious");
    RunFor(0.4);
  }
  ASSERT_EQ(strip().page, 0);
  EXPECT_FALSE(On<platform::Button>(kPanel + "SkinsPrevious").interactable);
  EXPECT_TRUE(Shown(SkinButton(0)));
  EXPECT_FALSE(Shown(SkinButton(per)));
  EXPECT_FALSE(Shown(kSkins + "SelectedSkin")) << "its skin is on another page";
  for (int page = 1; page < strip().pageCount(); ++page) {
    TapUi(kPanel + "SkinsNext");
    RunFor(0.4);
    EXPECT_EQ(strip().page, page);
    EXPECT_TRUE(Shown(SkinButton(page * per)));
  }
  EXPECT_FALSE(On<platform::Button>(kPanel + "SkinsNext").interactable);
  EXPECT_TRUE(Shown(SkinButton(28)));
}

// The settings' switch: the menu's water, sky and the shop's colour swatches change to the
// colour-blind palette at once; the record keeps it for the next save.
TEST_F(ShopTest, TheColourBlindSwitchRepaintsTheWaterAtOnce) {
  StartAt(1, [](game::SaveData& r) { r.waterColor = 0; });
  RunFor(1.7);
  const std::vector<glm::vec4> colorBlind = On<game::WorldWater>("Water").colorBlindWaterColors;
  EXPECT_FALSE(On<platform::Toggle>("Canvas/Windows/Settings/Panel/ColourBlindSwitch").isOn);
  menu().OpenWindow(&Object("Canvas/Windows/Settings"));
  RunFor(0.4);
  TapUi("Canvas/Windows/Settings/Panel/ColourBlindSwitch");
  EXPECT_TRUE(record().colorBlindWater);
  EXPECT_EQ(WaterTint(), colorBlind[0]);
  EXPECT_EQ(camera().backgroundColor, colorBlind[0]);
  for (int colour = 0; colour < 5; ++colour) {
    EXPECT_EQ(On<platform::Image>(WaterButton(colour) + "/Swatch").color, colorBlind[static_cast<std::size_t>(colour)]);
  }
  EXPECT_TRUE(store().flushed().empty());
  menu().SaveData();
  EXPECT_EQ(std::get<int>(store().flushed().at("ColorBlindWater")), 1);
  // Back in the menu later, the switch shows the setting.
  Restart(engine().config());
  StartAt(1);
  EXPECT_TRUE(On<platform::Toggle>("Canvas/Windows/Settings/Panel/ColourBlindSwitch").isOn);
  EXPECT_EQ(WaterTint(), colorBlind[0]);
}

// The menu's tables, the world map's and the level's are the same colours; the world map's sea
// wears the colour in use (its sky stays the zone's).
TEST_F(ShopTest, TheMenuTheMapAndTheLevelShareTheirColourTables) {
  StartAt(1, [](game::SaveData& r) { r.waterColor = 4; });
  const game::WorldWater& look = On<game::WorldWater>("Water");
  const auto colours = look.waterColors;
  const auto colorBlindColours = look.colorBlindWaterColors;
  const auto falls = look.waterFallTexs;
  const auto colorBlindFalls = look.colorBlindWaterFallTexs;
  engine().LoadSceneNow(2);
  Step();
  const game::WorldWater& sea = On<game::WorldWater>("Sea");
  EXPECT_EQ(sea.waterColors, colours);
  EXPECT_EQ(sea.colorBlindWaterColors, colorBlindColours);
  EXPECT_EQ(On<platform::MeshRenderer>("Sea").currentMaterial().GetColor("WaterColor"), colours[4]);
  engine().LoadSceneNow(3);
  const game::Manager& manager = On<game::Manager>("Manager");
  EXPECT_EQ(colours, manager.colors);
  EXPECT_EQ(colorBlindColours, manager.colorBlindColors);
  EXPECT_EQ(falls, manager.waterFallMats);
  EXPECT_EQ(colorBlindFalls, manager.colorBlindWaterFallMats);
}

// The menu's showcase parades the skins in their order, each with its own trail colours.
TEST_F(ShopTest, TheShowcaseParadesEverySkinWithItsTrail) {
  StartAt(1);
  const auto& show = On<game::NewBehaviourScript>("Showcase");
  ASSERT_EQ(show.meshes.size(), 29u);
  ASSERT_EQ(show.a.size(), 29u);
  for (std::size_t i = 0; i < 29; ++i) {
    EXPECT_EQ(show.meshes[i]->RequireComponent<platform::MeshFilter>().mesh, skins().meshes[i]) << i;
    EXPECT_EQ(show.a[i], skins().trailColors[i]) << i;
    EXPECT_EQ(show.meshes[i]->activeSelf(), i == 0) << i;
  }
  RunFor(1.0);
  EXPECT_TRUE(show.meshes[1]->activeSelf());
  EXPECT_FALSE(show.meshes[0]->activeSelf());
  EXPECT_EQ(show.trail->colorGradient, skins().trailColors[1]);
}

// What the shop chose reaches the next level: the water colour (entry 3 of the run manager's
// tables) and the skin, which a purchase keeps for the next start.
TEST_F(ShopTest, TheNextLevelWearsTheChosenSkinAndColourAndAPurchaseOutlivesARestart) {
  OpenShop([](game::SaveData& r) {
    r.totalCoins = 500;
    GiveGreenCoins(r, 20);
  });
  TapUi(WaterButton(3));
  TapSkin(13);
  EXPECT_EQ(record().defaultSkin, 13);
  Step();
  EXPECT_EQ(On<platform::MeshFilter>("Hero/Mesh").mesh, skins().meshes[13]) << "the menu's hero wears it at once";
  const auto expectDressedIn = [&](int skin, int colour) {
    engine().LoadSceneNow(3);
    Step();
    const auto& holder = On<game::SkinAssigner>("SkinManager");
    EXPECT_EQ(On<platform::MeshFilter>("PlayerPrefab/Mesh").mesh, holder.meshes[static_cast<std::size_t>(skin)]);
    EXPECT_EQ(On<platform::TrailRenderer>("PlayerPrefab/Trail").colorGradient, holder.trailColors[static_cast<std::size_t>(skin)]);
    const game::Manager& manager = On<game::Manager>("Manager");
    EXPECT_EQ(On<platform::MeshRenderer>("Water").currentMaterial().GetColor("WaterColor"),
              manager.colors[static_cast<std::size_t>(colour)]);
    EXPECT_EQ(camera().backgroundColor, manager.colors[static_cast<std::size_t>(colour)]);
  };
  expectDressedIn(13, 3);
  // The purchase saved the whole record: the skin, and the colour chosen before it.
  Restart(engine().config());
  StartAt(1);
  EXPECT_EQ(skins().skinToUse, 13);
  expectDressedIn(13, 3);
}

}  // namespace
