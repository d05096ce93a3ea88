// The game's fonts come with its assets: a font is a file of the assets folder's fonts/, and the
// system's font folders are never looked in.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/render/FontAtlas.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::FontAtlas;

TEST(FontFileTest, IsFoundInTheAssetsFolderAndNowhereElse) {
  platform::EngineConfig shipped;
  shipped.assetsDir = TC_ASSETS_DIR;
  {
    platform::Engine engine(shipped);
    EXPECT_EQ(FontAtlas::Find("DejaVuSans.ttf"), fs::path(TC_ASSETS_DIR) / "fonts/DejaVuSans.ttf");
    EXPECT_EQ(FontAtlas::Find("DejaVuSansMono.ttf"), fs::path(TC_ASSETS_DIR) / "fonts/DejaVuSansMono.ttf");
    EXPECT_TRUE(fs::is_regular_file(fs::path(TC_ASSETS_DIR) / "fonts/LICENSE"));
    EXPECT_THROW(FontAtlas::Find("../fonts/DejaVuSans.ttf"), platform::DataError);
    // A path of the system's is a name under fonts/ like any other.
    EXPECT_EQ(FontAtlas::Find("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), fs::path());
  }
  // A folder without the font has none, even where the system has it.
  testsupport::TempDir bare;
  platform::EngineConfig without;
  without.assetsDir = bare.path();
  platform::Engine engine(without);
  EXPECT_EQ(FontAtlas::Find("DejaVuSans.ttf"), fs::path());
}

}  // namespace
