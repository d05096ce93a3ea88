// The data check of a course that sends the water away: something deadly must lie under the
// whole of it, out to 40 units past its platforms, and no deeper than the fall-out line 30 units
// under the lowest one. The fixture's deck spans x -10..10, z -5..5 and y 99..101, so the sea
// must cover x -50..50, z -45..45 and reach from y 99 or below up to y 69 or above.
#include <gtest/gtest.h>

#include "platform/data/SceneLoader.h"
#include "support/EngineFixture.h"
#include "water/KillFloorCheck.h"

namespace {

using Area = game::KillFloorCheck::Area;

TEST(KillFloorCheckTest, AGapInTheCoverIsFoundAtTheCentreOfItsFirstCell) {
  const Area area{0.0f, 10.0f, 0.0f, 10.0f};
  const struct {
    const char* what;
    std::vector<Area> covers;
    std::optional<glm::vec2> gap;
  } cases[] = {
      {"nothing", {}, glm::vec2(5.0f, 5.0f)},
      {"one cover past every edge", {{-1.0f, 11.0f, -1.0f, 11.0f}}, std::nullopt},
      {"one cover on the edges", {{0.0f, 10.0f, 0.0f, 10.0f}}, std::nullopt},
      {"two halves that meet", {{0.0f, 6.0f, 0.0f, 10.0f}, {6.0f, 10.0f, 0.0f, 10.0f}}, std::nullopt},
      {"two halves a unit apart", {{0.0f, 5.0f, 0.0f, 10.0f}, {6.0f, 10.0f, 0.0f, 10.0f}}, glm::vec2(5.5f, 5.0f)},
      {"one cover a unit short", {{0.0f, 10.0f, 1.0f, 10.0f}}, glm::vec2(5.0f, 0.5f)},
      {"four quarters, one missing",
       {{0.0f, 5.0f, 0.0f, 5.0f}, {5.0f, 10.0f, 0.0f, 5.0f}, {0.0f, 5.0f, 5.0f, 10.0f}},
       glm::vec2(7.5f, 7.5f)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::KillFloorCheck::Uncovered(area, c.covers), c.gap) << c.what;
  }
}

class KillFloorAudit : public ::testing::Test {
 protected:
  testsupport::TempDir assets;
  // Every issue of a course made of `parts`, with a deck to stand on.
  std::vector<platform::DataIssue> Check(const std::string& parts) {
    const auto file = assets.Write("courses/Parked.json", R"({"object": {"name": "Parked", "children": [
      {"name": "Deck", "position": [0, 100, 0], "scale": [20, 2, 10], "components": [{"type": "BoxCollider"}]})" +
                                                                  parts + "]}}");
    return platform::CheckDataFile(file, assets.path());
  }
};

const char* kAvalanche = R"(, {"name": "Avalanche", "components": [{"type": "Avalanche"}]})";

std::string Sea(const char* position, const char* scale, const char* type = "Waterfall") {
  return std::string(R"(, {"name": "Sea", "position": )") + position + R"(, "scale": )" + scale +
         R"(, "components": [{"type": ")" + type + R"("}, {"type": "BoxCollider"}]})";
}

TEST_F(KillFloorAudit, ACourseThatSendsTheWaterAwayNeedsSomethingDeadlyUnderAllOfIt) {
  const struct {
    const char* what;
    std::string parts;
    const char* gap;  // the point the warning names, or none
  } cases[] = {
      {"no sea", kAvalanche, "x 0.0, z 0.0"},
      {"a sea just wide enough", kAvalanche + Sea("[0, 80, 0]", "[100, 2, 90]"), nullptr},
      {"a sea two units short across z", kAvalanche + Sea("[0, 80, 0]", "[100, 2, 88]"), "x 0.0, z -44.5"},
      {"a sea two units short across x", kAvalanche + Sea("[1, 80, 0]", "[100, 2, 90]"), "x -49.5, z 0.0"},
      {"a water volume", kAvalanche + Sea("[0, 80, 0]", "[100, 2, 90]", "Water"), nullptr},
      {"a sea whose top is on the fall-out line", kAvalanche + Sea("[0, 68, 0]", "[100, 2, 90]"), nullptr},
      {"a sea under the fall-out line", kAvalanche + Sea("[0, 67.9, 0]", "[100, 2, 90]"), "x 0.0, z 0.0"},
      {"a sea whose bottom is the deck's", kAvalanche + Sea("[0, 100, 0]", "[100, 2, 90]"), nullptr},
      {"a sea that starts above the deck", kAvalanche + Sea("[0, 100.1, 0]", "[100, 2, 90]"), "x 0.0, z 0.0"},
      {"the rising water left where it is", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto issues = Check(c.parts);
    if (!c.gap) {
      EXPECT_TRUE(issues.empty()) << issues.front().Format();
      continue;
    }
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_TRUE(issues[0].warning);
    EXPECT_EQ(issues[0].objectPath, "Parked");
    EXPECT_EQ(issues[0].message, std::string("the course sends the water away and nothing deadly lies under it at ") +
                                     c.gap +
                                     ": a character that walks off there has nothing to catch it until it is out of "
                                     "bounds; put water or a waterfall under the course out to 40.0 units past its "
                                     "platforms");
  }
}

// The shipped course that sends its water away has its sea under every way off it.
TEST_F(KillFloorAudit, TheAvalancheCourseIsClosedBelow) {
  const std::filesystem::path shipped = TC_ASSETS_DIR;
  const auto issues = platform::CheckDataFile(shipped / "courses" / "LightningLadder.json", shipped);
  EXPECT_TRUE(issues.empty()) << issues.front().Format();
}

}  // namespace
