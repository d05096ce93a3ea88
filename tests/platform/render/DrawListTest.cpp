// The view cut into pieces for a water surface: each names the footprints whose foam and
// shallows can reach into it, so that open water draws without reading any; the pieces cover
// the view once, and a footprint just out of view or behind the eye is handled as it must be.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "support/EngineFixture.h"

namespace {

using platform::DrawList;
using platform::LateItem;
using platform::WaterPiece;

class DrawListTest : public testsupport::EngineTest {
 protected:
  // Water 80 units square with its top at 0 and, where `post` is given, a post 2 units across
  // standing in it at that x; the camera is `camera` (position and rotation).
  const LateItem& Build(const std::string& camera, const std::string& post) {
    std::string objects = R"({"name": "Camera", "tag": "MainCamera", )" + camera + R"(, "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Water", "position": [0, -0.5, 0], "scale": [80, 1, 80], "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": {"shader": "water"}}]})";
    if (!post.empty()) {
      objects += R"(, {"name": "Post", "position": [)" + post + R"(], "scale": [2, 4, 2],
        "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "material": {"shader": "unlit"}}]})";
    }
    LoadSceneText(R"({"objects": [)" + objects + "]}");
    engine().SetScreenSize(1280, 720);
    list_.Build(engine(), *platform::Camera::main(engine()), 720);
    for (const LateItem& li : list_.late) {
      if (li.kind == LateItem::Kind::Mesh && DrawList::IsWater(*li.mesh.material)) return li;
    }
    ADD_FAILURE() << "no water drawn";
    return list_.late.front();
  }
  // The footprints named where the view's point (x, y from the bottom left, 0..1) lies, after
  // checking that exactly one piece holds it.
  int ReachingAt(const LateItem& water, float x, float y) {
    int holding = 0, named = -1;
    for (int i = 0; i < water.pieceCount; ++i) {
      const WaterPiece& p = list_.waterPieces[static_cast<std::size_t>(water.pieceFirst + i)];
      if (x >= p.rect.x && x < p.rect.z && y >= p.rect.y && y < p.rect.w) {
        ++holding;
        named = __builtin_popcount(p.contacts);
      }
    }
    EXPECT_EQ(holding, 1) << "pieces holding (" << x << ", " << y << ")";
    return named;
  }

  DrawList list_;
};

// From 30 units up the view spans 61.6 units across and 34.6 deep at the water's top, 63.6 by
// 35.8 at its bottom a unit lower; a footprint reaches 7 units round its box.
TEST_F(DrawListTest, WaterPiecesNameOnlyTheFootprintsThatReachThem) {
  const std::string above = R"("position": [0, 30, 0], "rotation": [90, 0, 0])";
  const struct Row {
    const char* what;
    std::string camera, post;
    int pieces;
    int centre, corner, rightEdge;
  } rows[] = {
      {"open water is one piece reading none", above, "", 1, 0, 0, 0},
      // The post's reach covers the middle four by four of the eight by eight cells: the rows
      // below and above it, and the cells either side of it, each join into one piece.
      {"a post in the middle", above, "0, 0, 0", 5, 1, 0, 0},
      {"a post whose reach just shows at the right edge", above, "38, 0, 0", 4, 0, 0, 1},
      {"a post whose reach ends just past the view", above, "40, 0, 0", 1, 0, 0, 0},
      // Looking along the water from just above it: the post's reach lies partly behind the eye.
      {"a post behind the eye", R"("position": [0, 5, 0], "rotation": [20, 0, 0])", "0, 0, -3", 1, 1, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const LateItem& water = Build(row.camera, row.post);
    EXPECT_EQ(water.contactCount, row.post.empty() ? 0 : 1);
    EXPECT_EQ(water.pieceCount, row.pieces);
    EXPECT_EQ(ReachingAt(water, 0.5f, 0.5f), row.centre);
    EXPECT_EQ(ReachingAt(water, 0.05f, 0.05f), row.corner);
    EXPECT_EQ(ReachingAt(water, 0.97f, 0.5f), row.rightEdge);
    float area = 0.0f;
    for (int i = 0; i < water.pieceCount; ++i) {
      const glm::vec4& r = list_.waterPieces[static_cast<std::size_t>(water.pieceFirst + i)].rect;
      area += (r.z - r.x) * (r.w - r.y);
    }
    EXPECT_FLOAT_EQ(area, 1.0f);
  }
}

}  // namespace
