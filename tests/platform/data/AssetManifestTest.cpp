// A folder that carries the build's manifest is read by it: the build list is the manifest's, and
// --check holds the manifest to the files there are.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/data/SceneLoader.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScene = R"({"objects": [{"name": "A"}]})";

class AssetManifestTest : public ::testing::Test {
 protected:
  testsupport::TempDir temp;
  // Two scenes are in the folder before each test, so a shorter build list can only come from a
  // manifest.
  void SetUp() override {
    temp.Write("scenes/0_Start.json", kScene);
    temp.Write("scenes/1_Menu.json", kScene);
  }
  platform::EngineConfig Config() const {
    platform::EngineConfig c;
    c.assetsDir = temp.path();
    return c;
  }
};

TEST_F(AssetManifestTest, TheBuildListIsTheManifestsAndTheFolderIsNeverListed) {
  {
    // Without a manifest (assets/ as written) the folder is listed.
    platform::Engine engine(Config());
    EXPECT_EQ(engine.sceneCount(), 2);
  }
  // Names one of the two scenes on disk; a count of 1 below shows that 1_Menu.json is not picked
  // up from the folder.
  temp.Write("manifest.json", R"({"scenes": ["scenes/0_Start.json"], "data": ["scenes/0_Start.json"]})");
  platform::Engine engine(Config());
  EXPECT_EQ(engine.sceneCount(), 1);
  EXPECT_EQ(engine.ScenePath(0), temp.path() / "scenes/0_Start.json");
  // An index past the end of the list gives an empty path, not an error.
  EXPECT_EQ(engine.ScenePath(1), fs::path());
}

TEST_F(AssetManifestTest, AStaleOrMalformedManifestIsAClearError) {
  struct Case {
    const char* manifest;
    std::string error;
  };
  // The messages carry the full path, which is new in every run, so the expected texts are put
  // together here.
  const std::string file = (temp.path() / "manifest.json").string();
  for (const Case& c :
       {Case{R"({"scenes": ["scenes/0_Start.json", "scenes/1_Gone.json"], "data": []})",
             file + ": field 'scenes': lists scenes/1_Gone.json, which is not in the folder: the manifest is stale (rebuild, "
                    "or reinstall the game)"},
        Case{R"({"scenes": ["../elsewhere/1_Out.json"], "data": []})",
             file + ": field 'scenes': holds \"../elsewhere/1_Out.json\", not a file name inside the folder"},
        Case{R"({"data": []})", file + ": field 'scenes': must be an array of file names"}}) {
    temp.Write("manifest.json", c.manifest);
    // Built outside the try block: a bad manifest must not stop the engine from being made, and
    // the error has to come from asking for a scene.
    platform::Engine engine(Config());
    try {
      engine.ScenePath(1);
      ADD_FAILURE() << "no error for " << c.manifest;
    } catch (const platform::DataError& e) {
      EXPECT_EQ(e.issues().at(0).Format(), c.error);
    }
  }
}

TEST_F(AssetManifestTest, CheckFindsTheFilesTheManifestMissesAndThoseItListsInVain) {
  temp.Write("prefabs/Coin.json", R"({"object": {"name": "Coin"}})");
  // Wrong in both directions: Gone.json is listed but not on disk, and Coin.json is on disk but
  // not listed.
  temp.Write("manifest.json", R"({"scenes": ["scenes/0_Start.json", "scenes/1_Menu.json"],
      "data": ["prefabs/Gone.json", "scenes/0_Start.json", "scenes/1_Menu.json"]})");
  int checked = 0;
  std::vector<std::string> found;
  for (const auto& i : platform::CheckDataDir(temp.path(), &checked)) found.push_back(i.Format());
  const std::string file = (temp.path() / "manifest.json").string();
  const std::string stale = " (the manifest is stale: rebuild, or reinstall the game)";
  // Files listed in vain come before files the list leaves out, and the comparison depends on that
  // order.
  EXPECT_EQ(found, (std::vector<std::string>{file + ": field 'data': lists prefabs/Gone.json, which is not in the folder" + stale,
                                             file + ": field 'data': does not list prefabs/Coin.json" + stale}));
  // Besides the manifest the folder holds three files: two scenes and Coin.json.
  EXPECT_EQ(checked, 3);
}

}  // namespace
