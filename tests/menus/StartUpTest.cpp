// The start of the game: scene 0's two persistent objects, the skin holder that goes on to the
// main menu at once, and the command line's ways in.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "platform/core/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/TrailRenderer.h"
#include "platform/runner/Runner.h"
#include "player/SkinAssigner.h"

namespace {

using game::SkinAssigner;

class StartUpTest : public menutest::MenuTest {
 protected:
  int Count(const std::string& name) {
    int n = 0;
    for (const auto& o : engine().objects()) n += o->name == name && !o->destroyPending();
    return n;
  }
};

TEST_F(StartUpTest, TheStartSceneGoesOnToTheMainMenuAndItsTwoObjectsOutliveEverySceneChange) {
  store().SetInt("DefaultSkin", 4);
  ASSERT_TRUE(store().Save());
  engine().LoadSceneNow(0);
  // The skin holder asks for the next scene as soon as it is created.
  EXPECT_TRUE(engine().loadPending());
  SkinAssigner& skins = On<SkinAssigner>("SkinManager");
  EXPECT_EQ(record().skinAssigner.get(), &skins);
  EXPECT_EQ(skins.skinToUse, 4);
  Step();
  EXPECT_EQ(engine().sceneBuildIndex(), 1);

  // Menu, map, level and back: the same record and skin holder, never a second copy.
  record().totalCoins = 77;
  for (const int scene : {2, 3, 2, 1}) {
    engine().LoadScene(scene);
    Step(2);
    ASSERT_EQ(engine().sceneBuildIndex(), scene);
    EXPECT_EQ(Count("DataManager"), 1) << scene;
    EXPECT_EQ(Count("SkinManager"), 1) << scene;
  }
  EXPECT_EQ(&On<SkinAssigner>("SkinManager"), &skins);
  EXPECT_EQ(record().totalCoins, 77);
  EXPECT_EQ(SkinAssigner::GetInstance(), &skins);

  // The start-up scene loaded once more keeps the first of each and still leads to the menu.
  engine().LoadScene(0);
  Step(3);
  EXPECT_EQ(engine().sceneBuildIndex(), 1);
  EXPECT_EQ(Count("DataManager"), 1);
  EXPECT_EQ(Count("SkinManager"), 1);
  EXPECT_EQ(record().totalCoins, 77);
}

TEST_F(StartUpTest, TheSkinInUseDressesABodyAndItsTrail) {
  engine().LoadSceneNow(0);
  SkinAssigner& skins = On<SkinAssigner>("SkinManager");
  platform::GameObject& body = engine().CreateObject("Body");
  auto& mesh = body.AddComponent<platform::MeshFilter>();
  auto& trail = body.AddComponent<platform::TrailRenderer>();
  mesh.SetMesh("box");
  trail.colorGradient = platform::Gradient({1, 0, 0, 1}, {0, 0, 1, 1});
  // Skin 0 at a first start: mesh 0, the pink soft body, and trail gradient 0.
  ASSERT_EQ(skins.meshes.size(), 29u);
  ASSERT_EQ(skins.trailColors.size(), 29u);
  skins.AssignSkin(mesh, trail);
  EXPECT_EQ(mesh.mesh->name(), "models/skins/00_Bubblegum.json");
  EXPECT_EQ(trail.colorGradient, skins.trailColors[0]);

  // A skin the holder has no entry for leaves the character as it is, with an error in the log.
  mesh.SetMesh("box");
  platform::Log::ClearCaptured();
  for (const int missing : {-1, static_cast<int>(skins.meshes.size())}) {
    skins.skinToUse = missing;
    skins.AssignSkin(mesh, trail);
    EXPECT_EQ(mesh.mesh->name(), "box");
  }
  int errors = 0;
  for (const auto& line : platform::Log::TakeCaptured()) errors += line.level == platform::LogLevel::Error;
  EXPECT_EQ(errors, 2);
}

// The command line: a plain start opens the main menu; --level and --scene go straight there.
TEST(StartUpRun, APlainStartOpensTheMainMenuAndOptionsStillGoStraightIn) {
  testsupport::TempDir temp;
  const struct {
    std::vector<std::string> args;
    int scene;
  } cases[] = {{{}, 1}, {{"--level", "0"}, 3}, {{"--scene", "2"}, 2}, {{"--scene", "1"}, 1}};
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--headless", "--data-dir", (temp.path() / "data").string()});
    platform::RunSession session(platform::ParseCommandLine(args));
    for (int i = 0; i < 5; ++i) session.Step(1.0 / 60.0);
    EXPECT_EQ(session.engine().sceneBuildIndex(), c.scene) << (c.args.empty() ? "plain" : c.args[0] + " " + c.args[1]);
    EXPECT_NE(session.engine().Find("DataManager"), nullptr);
    EXPECT_NE(session.engine().Find("SkinManager"), nullptr);
  }
}

}  // namespace
