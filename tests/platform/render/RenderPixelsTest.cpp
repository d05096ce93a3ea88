// Screenshots of fixture scenes, checked pixel by pixel.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "RenderFixture.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Image.h"

namespace rendertest {
namespace {

const Pixel kBackground{51, 102, 153};

std::string Box(const std::string& name, const std::string& position, const std::string& material,
                const std::string& scale = "[3, 3, 3]") {
  return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "scale": )" + scale +
         R"(, "components": [{"type": "MeshFilter", "mesh": "box"}, {"type": "MeshRenderer", "material": )" + material +
         "}]}";
}

TEST_F(RenderTest, EmptySceneShowsTheCameraBackground) {
  Draw(SceneWith(""));
  for (auto [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}}) {
    EXPECT_TRUE(Near(At(x, y), kBackground)) << x << "," << y << ": " << At(x, y).r << " " << At(x, y).g << " " << At(x, y).b;
  }
}

// The F3 read-out sits at the bottom centre, clear of the corners the HUD uses.
TEST_F(RenderTest, FrameReadOutSitsAtTheBottomCentre) {
  renderer().SetDiagnostics("16.7 ms  60 fps");
  Draw(SceneWith(""));
  renderer().SetDiagnostics("");
  EXPECT_GT(CountDiffering(kWidth / 4, kHeight - 32, kWidth * 3 / 4, kHeight, kBackground), 400);
  EXPECT_EQ(CountDiffering(0, 0, kWidth, kHeight / 2, kBackground), 0);
  EXPECT_EQ(CountDiffering(0, kHeight - 32, 60, kHeight, kBackground), 0);
  EXPECT_EQ(CountDiffering(kWidth - 60, kHeight - 32, kWidth, kHeight, kBackground), 0);
}

// At a lower render scale the 3D scene is drawn smaller and stretched over the whole frame with
// linear filtering, so its hard edges come out soft; the interface over it is drawn at the
// frame's own size, pixel for pixel as at the full scale.
TEST_F(RenderTest, ALowerRenderScaleStretchesTheSceneButNotTheInterface) {
  const std::string scene =
      SceneWith(R"({"name": "Tilted", "position": [0, 1, 0], "rotation": [0, 0, 30], "scale": [4, 4, 4],
                    "components": [{"type": "MeshFilter", "mesh": "box"},
                                   {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}}]},
                   {"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "screen"}], "children": [
                     {"name": "Label", "components": [
                       {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                        "anchoredPosition": [30, 20], "sizeDelta": [900, 150]},
                       {"type": "Text", "text": "Höhe 42 m", "fontSize": 110, "color": [1, 1, 1, 1],
                        "alignment": "middleLeft"}]}]})",
                "[0, 0, 0, 1]");
  const Pixel red{255, 0, 0}, black{0, 0, 0};
  // Pixels of the scene's upper part that are neither the box's red nor the background's black.
  const auto soft = [&] {
    int n = 0;
    for (int y = 0; y < kHeight / 2; ++y) {
      for (int x = 0; x < kWidth; ++x) n += !Near(At(x, y), red, 40) && !Near(At(x, y), black, 40);
    }
    return n;
  };
  // The label: 5..155 x 147..172 pixels from the top left (reference units / 6).
  const auto label = [&] {
    std::vector<Pixel> px;
    for (int y = kHeight - 36; y < kHeight; ++y) {
      for (int x = 0; x < kWidth / 2; ++x) px.push_back(At(x, y));
    }
    return px;
  };
  Draw(scene);
  EXPECT_EQ(renderer().sceneSize(), glm::ivec2(kWidth, kHeight));
  EXPECT_EQ(soft(), 0);
  const std::vector<Pixel> fullLabel = label();
  EXPECT_GT(CountDiffering(0, kHeight - 36, kWidth / 2, kHeight, black), 150) << "the label is written";

  renderer().SetRenderScale(0.5f);
  DrawAgain();
  EXPECT_EQ(renderer().sceneSize(), glm::ivec2(kWidth / 2, kHeight / 2));
  EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 3), red, 4));
  EXPECT_TRUE(Near(At(3, 3), black, 4));
  EXPECT_TRUE(Near(At(kWidth - 3, 3), black, 4));
  EXPECT_GT(soft(), 100) << "the box's edges, stretched";
  const std::vector<Pixel> halfLabel = label();
  int differing = 0;
  for (std::size_t i = 0; i < fullLabel.size(); ++i) differing += !Near(fullLabel[i], halfLabel[i], 0);
  EXPECT_EQ(differing, 0) << "the label as sharp as at the full scale";

  // 0.75 of 320x180, rounded; the scale is held to half and whole.
  renderer().SetRenderScale(0.75f);
  DrawAgain();
  EXPECT_EQ(renderer().sceneSize(), glm::ivec2(240, 135));
  for (const auto& [asked, held] : {std::pair{0.49f, 0.5f}, {0.0f, 0.5f}, {-1.0f, 0.5f}, {1.01f, 1.0f}, {NAN, 1.0f}}) {
    renderer().SetRenderScale(asked);
    EXPECT_FLOAT_EQ(renderer().renderScale(), held) << asked;
  }
  DrawAgain();
  EXPECT_EQ(renderer().sceneSize(), glm::ivec2(kWidth, kHeight));
  EXPECT_EQ(soft(), 0);
}

TEST_F(RenderTest, RedCubeFillsTheMiddleAndLeavesTheCorners) {
  Draw(SceneWith(Box("Cube", "[0, 0, 0]", R"({"shader": "lit", "color": [1, 0, 0, 1]})")));
  const Pixel mid = At(kWidth / 2, kHeight / 2);
  EXPECT_GT(mid.r, 150);
  EXPECT_LT(mid.g, mid.r / 2);
  EXPECT_LT(mid.b, mid.r / 2);
  EXPECT_TRUE(Near(At(2, 2), kBackground));
  EXPECT_TRUE(Near(At(kWidth - 3, kHeight - 3), kBackground));
}

// What lies wholly outside the view is left out of the frame; what reaches into it by a little
// is drawn. At the cubes' far faces (10.5 from the camera) the view reaches 10.78 to each side
// and 6.06 up and down; the near plane is 0.3 in front of the camera.
TEST_F(RenderTest, OnlyWhatReachesIntoTheViewIsDrawn) {
  struct Row {
    const char* position;
    bool drawn;
  };
  const Row rows[] = {
      {"[0, 0, 0]", true},     {"[10.6, 0, 0]", true},  {"[11.4, 0, 0]", false}, {"[-10.6, 0, 0]", true},
      {"[-11.4, 0, 0]", false}, {"[0, 6.1, 0]", true},  {"[0, 6.7, 0]", false},  {"[0, -6.7, 0]", false},
      {"[0, 0, -11]", false},  {"[0, 0, -9.5]", true},  {"[30, 0, 0]", false},   {"[0, 0, 2000]", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    Draw(SceneWith(Box("Cube", row.position, R"({"shader": "unlit", "color": [1, 0, 0, 1]})", "[1, 1, 1]")));
    EXPECT_EQ(renderer().drawList().objectCount, 1);
    EXPECT_EQ(renderer().drawList().visibleCount, row.drawn ? 1 : 0);
    EXPECT_EQ(renderer().drawList().opaque.size(), row.drawn ? 1u : 0u);
  }
  // The one reaching in from the right fills the right edge.
  Draw(SceneWith(Box("Cube", "[10.6, 0, 0]", R"({"shader": "unlit", "color": [1, 0, 0, 1]})", "[1, 1, 1]")));
  EXPECT_TRUE(Near(At(kWidth - 1, kHeight / 2), {255, 0, 0}, 20));
}

// A sphere covering few pixels draws its coarse shape. The unit sphere's box has a half diagonal
// of 0.866, a unit of it covers 155.88 pixels one unit ahead (180 high, 60 degrees), and the coarse
// sphere (16 round) keeps within a pixel up to 104.09 pixels across: 2 * 0.866 * 155.88 / 104.09
// = 2.594 from the camera to the sphere's near side, the centre at z = -6.540. Farther, 8 round
// keeps within a pixel below 26.27 pixels (centre beyond z = 1.14) and 4 round below 6.83 (beyond
// z = 30.4).
TEST_F(RenderTest, FewPixelsAcrossDrawTheDistantShape) {
  struct Row {
    const char* position;
    std::size_t triangles;
  };
  const Row rows[] = {{"[0, 0, -6.7]", 1024}, {"[0, 0, -6.56]", 1024}, {"[0, 0, -6.52]", 256}, {"[0, 0, 1.0]", 256},
                      {"[0, 0, 1.3]", 64},    {"[0, 0, 30.2]", 64},    {"[0, 0, 30.6]", 16}};
  const auto fine = platform::Mesh::Get("sphere");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.position);
    Draw(SceneWith(R"({"name": "Ball", "position": )" + std::string(row.position) +
                   R"(, "components": [{"type": "MeshFilter", "mesh": "sphere"}, {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}}]})"));
    ASSERT_EQ(renderer().drawList().opaque.size(), 1u);
    const platform::Mesh* drawn = renderer().drawList().opaque.front().mesh;
    EXPECT_EQ(drawn == fine.get(), row.triangles == 1024);
    EXPECT_EQ(drawn->indices().size() / 3, row.triangles);
    // Whichever shape, it fills the middle.
    EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {255, 0, 0}, 20));
  }
}

// Objects that name the material file "Shared" (plain white), written in the test's own assets.
class SharedMaterialTest : public RenderTest {
 protected:
  void SetUp() override {
    platform::EngineConfig config;
    config.assetsDir = temp.path();
    config.dataDir = temp.path() / "data";
    Restart(config);
    RenderTest::SetUp();
    temp.Write("materials/Shared.json", R"({"shader": "unlit", "color": [1, 1, 1, 1]})");
  }
};

// Two objects share the material file; changing one renderer's material reaches only it.
TEST_F(SharedMaterialTest, MaterialChangeReachesOnlyItsOwnObject) {
  LoadSceneText(SceneWith(Box("Left", "[-4, 0, 0]", "\"Shared\"") + ",\n" + Box("Right", "[4, 0, 0]", "\"Shared\"")));
  auto* left = engine().Find("Left")->GetComponent<platform::MeshRenderer>();
  auto* right = engine().Find("Right")->GetComponent<platform::MeshRenderer>();
  ASSERT_EQ(left->sharedMaterialRef(), right->sharedMaterialRef());
  left->material().SetColor({0, 0, 1, 1});
  DrawAgain();
  // Left of the middle: the cube at x = -4 appears on the left of the picture (+X is right).
  EXPECT_TRUE(Near(At(0.25f, 0.5f), {0, 0, 255}));
  EXPECT_TRUE(Near(At(0.75f, 0.5f), {255, 255, 255}));
  EXPECT_EQ(right->currentMaterial().GetColor(), glm::vec4(1));
}

// Objects whose own copies of a material were changed alike draw in one batch, as if they shared
// it; a copy that differs in any property (here its texture offset) keeps a batch of its own.
TEST_F(SharedMaterialTest, MaterialsChangedAlikeDrawTogether) {
  std::string boxes;
  for (const auto& [name, x] : {std::pair{"A", "-6"}, {"B", "-2"}, {"C", "2"}, {"D", "6"}}) {
    boxes += (boxes.empty() ? "" : ",\n") + Box(name, std::string("[") + x + ", 0, 0]", "\"Shared\"", "[1.5, 1.5, 1.5]");
  }
  LoadSceneText(SceneWith(boxes));
  auto material = [&](const char* name) -> platform::Material& {
    return engine().Find(name)->GetComponent<platform::MeshRenderer>()->material();
  };
  for (const char* name : {"A", "B", "C"}) material(name).SetColor({0, 0, 1, 1});
  material("C").SetTextureOffset(platform::Material::kMainTex, {0.2f, 0.0f});
  DrawAgain();
  const auto& opaque = renderer().drawList().opaque;
  ASSERT_EQ(opaque.size(), 3u);
  std::vector<std::size_t> counts;
  for (const auto& b : opaque) counts.push_back(b.models.size());
  std::sort(counts.begin(), counts.end());
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 2}));
  // Each still shows its own colour.
  EXPECT_TRUE(Near(At(0.2f, 0.5f), {0, 0, 255}));
  EXPECT_TRUE(Near(At(0.4f, 0.5f), {0, 0, 255}));
  EXPECT_TRUE(Near(At(0.8f, 0.5f), {255, 255, 255}));
}

// A late queue draws after the see-through surface in front of it, whatever the distances.
TEST_F(RenderTest, RenderQueueOrdersLateSurfacesAfterSeeThroughOnes) {
  struct Case {
    int queue;
    bool pureRed;
  };
  for (const Case c : {Case{3800, true}, Case{2000, false}}) {
    SCOPED_TRACE(c.queue);
    Draw(SceneWith(
        Box("Glass", "[0, 0, 0]", R"({"shader": "transparent", "color": [1, 1, 1, 0.5]})", "[4, 4, 0.1]") + ",\n" +
        Box("Behind", "[0, 0, 3]",
            R"({"shader": "unlit", "color": [1, 0, 0, 1], "renderQueue": )" + std::to_string(c.queue) + "}",
            "[3, 3, 0.1]")));
    const Pixel mid = At(kWidth / 2, kHeight / 2);
    EXPECT_EQ(Near(mid, {255, 0, 0}, 3), c.pureRed) << mid.r << " " << mid.g << " " << mid.b;
    EXPECT_GT(mid.r, 200);
  }
}

TEST_F(RenderTest, TextLabelLeavesInkWhereItStands) {
  Draw(SceneWith(R"({"name": "Canvas", "components": [{"type": "Canvas", "renderMode": "screen"}], "children": [
      {"name": "Label", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [60, 60], "sizeDelta": [600, 200]},
        {"type": "Text", "text": "Höhe 42", "fontSize": 120, "color": [1, 1, 1, 1], "alignment": "middleLeft"}]}]})"));
  // The label spans 10..110 x 130..163 pixels (reference units / 6, from the bottom left).
  EXPECT_GT(CountDiffering(10, kHeight - 44, 110, kHeight - 10, kBackground), 150);
  EXPECT_EQ(CountDiffering(150, 0, kWidth, kHeight, kBackground), 0);
  EXPECT_EQ(CountDiffering(0, 0, kWidth, kHeight / 2, kBackground), 0);
}

TEST_F(RenderTest, ImageAnchoredToTheTopRightCorner) {
  Draw(SceneWith(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Badge", "components": [
        {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
         "anchoredPosition": [-30, -30], "sizeDelta": [300, 150]},
        {"type": "Image", "color": [0, 1, 0, 1]}]}]})"));
  // 300x150 reference units at 1/6 scale, 5 pixels in from the corner.
  EXPECT_TRUE(Near(At(kWidth - 6, 5), {0, 255, 0}));
  EXPECT_TRUE(Near(At(kWidth - 50, 28), {0, 255, 0}));
  EXPECT_TRUE(Near(At(kWidth - 3, 2), kBackground));
  EXPECT_TRUE(Near(At(kWidth - 60, 5), kBackground));
  EXPECT_TRUE(Near(At(5, 5), kBackground));
}

// A model in a UI rectangle: drawn inside its rectangle over the rectangle's own image, under
// what its children draw (a lock over a shop's goods), and nowhere outside; the 3D scene behind
// the canvas keeps its own depth.
TEST_F(RenderTest, UIModelDrawsInsideItsRectangleBetweenTheUiAroundIt) {
  temp.Write("models/Cube.json", R"({"parts": [{"shape": "box", "color": [1, 0, 0, 1]}]})");
  platform::EngineConfig config = engine().config();
  config.assetsDir = temp.path();
  Restart(config);
  // At 1/6 scale: the panel is 100x100 pixels in the middle, the lock 20x20 at its centre.
  Draw(SceneWith(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Goods", "components": [
        {"type": "UIRect", "sizeDelta": [600, 600]},
        {"type": "Image", "color": [0, 0, 1, 1]},
        {"type": "UIModel", "mesh": "models/Cube.json", "rotation": [0, 0, 0], "outlineWidth": 0,
         "material": {"shader": "unlit", "color": [1, 1, 1, 1]}}],
       "children": [{"name": "Lock", "components": [{"type": "UIRect", "sizeDelta": [120, 120]},
                                                    {"type": "Image", "color": [0, 1, 0, 1]}]}]}]})"));
  EXPECT_TRUE(Near(At(kWidth / 2, kHeight / 2), {0, 255, 0})) << "the lock lies over the model";
  EXPECT_TRUE(Near(At(kWidth / 2 + 25, kHeight / 2), {255, 0, 0})) << "the model's own colour";
  EXPECT_TRUE(Near(At(kWidth / 2 + 46, kHeight / 2 + 46), {0, 0, 255})) << "the panel at its corner";
  EXPECT_TRUE(Near(At(kWidth / 2 + 60, kHeight / 2), kBackground)) << "nothing past the rectangle";
  EXPECT_TRUE(Near(At(5, 5), kBackground));
}

TEST_F(RenderTest, ImageFillShowsOnlyItsFraction) {
  Draw(SceneWith(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 0, 1], "fillAmount": 0.25}]}]})"));
  EXPECT_TRUE(Near(At(0.1f, 0.5f), {255, 255, 0}));
  EXPECT_TRUE(Near(At(0.4f, 0.5f), kBackground));
  engine().Find("Bar")->GetComponent<platform::Image>()->SetEnabled(false);
  DrawAgain();
  EXPECT_TRUE(Near(At(0.1f, 0.5f), kBackground));
}

// Nine pieces keep the sprite's corners at their size: a disc drawn sliced over the whole screen
// is a rounded rectangle, not an ellipse.
TEST_F(RenderTest, SlicedImageKeepsItsCornersRound) {
  Draw(SceneWith(R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "sprite": "circle", "color": [1, 0, 1, 1], "sliceBorder": 300}]}]})"));
  // 300 units at 1/6 scale: corners of 50 pixels.
  EXPECT_TRUE(Near(At(4, 4), kBackground));
  EXPECT_TRUE(Near(At(kWidth - 5, kHeight - 5), kBackground));
  for (auto [x, y] : {std::pair{40, 20}, {kWidth - 41, 20}, {3, kHeight / 2}, {kWidth / 2, 2}, {kWidth / 2, kHeight / 2}}) {
    EXPECT_TRUE(Near(At(x, y), {255, 0, 255})) << x << "," << y;
  }
  engine().Find("Panel")->GetComponent<platform::Image>()->sliceBorder = 0.0f;
  DrawAgain();
  EXPECT_TRUE(Near(At(40, 20), kBackground));
}

// Images of several textures in two screen canvases, with a label between them, draw in two
// calls (the shared page of images, the font), each image the right way up.
TEST_F(RenderTest, InterfaceImagesOfManyTexturesDrawInTwoCalls) {
  // 8x8, top-down: red and green above, blue and yellow below.
  std::vector<std::uint8_t> quads(8 * 8 * 4, 255);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      std::uint8_t* px = &quads[static_cast<std::size_t>(y * 8 + x) * 4];
      const bool right = x >= 4, below = y >= 4;
      px[0] = (!below && !right) || (below && right) ? 255 : 0;
      px[1] = right ? 255 : 0;
      px[2] = below && !right ? 255 : 0;
    }
  }
  std::filesystem::create_directories(temp.path() / "ui");
  ASSERT_TRUE(stbi_write_png((temp.path() / "ui/Quads.png").c_str(), 8, 8, 4, quads.data(), 8 * 4));
  platform::EngineConfig config = engine().config();
  config.assetsDir = temp.path();
  Restart(config);
  auto image = [](const std::string& name, int x, int y, int size, const std::string& rest) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(size) +
           ", " + std::to_string(size) + R"(]}, {"type": "Image", )" + rest + "}]}";
  };
  // At 1/6 scale: the quads at 10..110 x 70..170 pixels (from the top left), the cyan square at
  // 116..166 x 120..170, the circle at 216..316 x 70..170, the label above them.
  Draw(SceneWith(R"({"name": "Left", "components": [{"type": "Canvas"}], "children": [)" +
                 image("Quads", 60, 60, 600, R"("sprite": "ui/Quads.png")") + R"(,
      {"name": "Label", "components": [
        {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [700, 800], "sizeDelta": [600, 200]},
        {"type": "Text", "text": "Hi", "fontSize": 120, "color": [1, 1, 1, 1]}]}]},
      {"name": "Right", "components": [{"type": "Canvas"}], "children": [)" +
                 image("Square", 700, 60, 300, R"("color": [0, 1, 1, 1])") + "," +
                 image("Disc", 1300, 60, 600, R"("sprite": "circle", "color": [1, 0, 1, 1])") + "]}"));
  EXPECT_EQ(renderer().lastDrawCalls(), 2);
  EXPECT_TRUE(Near(At(35, 95), {255, 0, 0}));
  EXPECT_TRUE(Near(At(85, 95), {0, 255, 0}));
  EXPECT_TRUE(Near(At(35, 145), {0, 0, 255}));
  EXPECT_TRUE(Near(At(85, 145), {255, 255, 0}));
  EXPECT_TRUE(Near(At(141, 145), {0, 255, 255}));
  EXPECT_TRUE(Near(At(266, 120), {255, 0, 255}));
  EXPECT_TRUE(Near(At(218, 72), kBackground)) << "the disc's corner stays clear";
  EXPECT_GT(CountDiffering(116, 13, 216, 47, kBackground), 50) << "the label";
}

// The character's outline shows around it, and its hidden part as a silhouette through a wall.
TEST_F(RenderTest, OutlineAndSilhouetteShowThroughAWall) {
  // The wall in the same render queue as the sphere, and in a later one (drawn after it).
  for (const char* queue : {"2000", "2450"}) {
    SCOPED_TRACE(queue);
    Draw(SceneWith(Box("Wall", "[-2, 0, -3]", std::string(R"({"shader": "unlit", "color": [1, 1, 1, 1], "renderQueue": )") + queue + "}",
                       "[4, 8, 0.2]") +
                   ",\n" +
                   R"({"name": "Blob", "components": [{"type": "MeshFilter", "mesh": "sphere"},
                     {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}},
                     {"type": "Outline", "mode": "outlineAndSilhouette", "outlineColor": [0, 0, 0, 1], "outlineWidth": 12}]})"));
    // The sphere (radius 0.5 at distance 10) is about 16 pixels wide around the middle; the wall
    // hides its left half.
    EXPECT_TRUE(Near(At(kWidth / 2 + 4, kHeight / 2), {255, 0, 0}));
    EXPECT_TRUE(Near(At(kWidth / 2 - 4, kHeight / 2), {0, 0, 0}));
    // Just outside the right edge: the outline; the wall's own white beside the silhouette.
    int dark = 0;
    for (int x = kWidth / 2 + 6; x < kWidth / 2 + 14; ++x) dark += Near(At(x, kHeight / 2), {0, 0, 0}, 20);
    EXPECT_GE(dark, 2);
    EXPECT_TRUE(Near(At(kWidth / 2 - 30, kHeight / 2), {255, 255, 255}));
  }
}

// A model's parts set into its body (eyes, a nose) are hidden by the body itself; the silhouette
// fills only what other things hide, so nothing of it shows on a model standing in the open.
// Its vertex colours reach the screen.
TEST_F(RenderTest, SilhouetteIgnoresAModelsOwnInnerParts) {
  temp.Write("models/Face.json", R"({"parts": [
    {"shape": "sphere", "color": [1, 0, 0, 1]},
    {"shape": "sphere", "position": [0.25, 0.1, -0.35], "scale": [0.3, 0.3, 0.3], "color": [1, 1, 0, 1], "mirror": true},
    {"shape": "box", "position": [0, 0, 0.3], "scale": [0.5, 0.5, 0.5], "color": [0, 0, 1, 1]}]})");
  platform::EngineConfig config = engine().config();
  config.assetsDir = temp.path();
  Restart(config);
  Draw(SceneWith(R"({"name": "Face", "scale": [4, 4, 4], "components": [{"type": "MeshFilter", "mesh": "models/Face.json"},
    {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 1, 1, 1]}},
    {"type": "Outline", "mode": "outlineAndSilhouette", "outlineColor": [0, 1, 0, 1], "outlineWidth": 3}]})"));
  // The body is about 62 pixels across; the eyes stand out of its front (towards the camera).
  int green = 0, yellow = 0, blue = 0;
  for (int y = kHeight / 2 - 20; y < kHeight / 2 + 20; ++y) {
    for (int x = kWidth / 2 - 20; x < kWidth / 2 + 20; ++x) {
      const Pixel p = At(x, y);
      green += Near(p, {0, 255, 0}, 40);
      yellow += Near(p, {255, 255, 0}, 40);
      blue += Near(p, {0, 0, 255}, 40);
    }
  }
  EXPECT_EQ(green, 0);
  EXPECT_GT(yellow, 50);
  EXPECT_EQ(blue, 0) << "the box behind the face is inside the body";
}

TEST_F(RenderTest, BlobShadowDarkensTheGroundBelow) {
  for (const bool shadow : {false, true}) {
    SCOPED_TRACE(shadow);
    Draw(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -6], "rotation": [45, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Ground", "position": [0, -0.5, 0], "scale": [12, 1, 12], "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 1, 1, 1]}}]},
      {"name": "Ball", "position": [0, 1.5, 0], "components": [{"type": "MeshFilter", "mesh": "sphere"},
        {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}})" +
         std::string(shadow ? R"(, {"type": "BlobShadow", "size": 2.5})" : "") + "]}]}");
    int grey = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Pixel p = At(x, y);
        grey += p.r < 235 && std::abs(p.r - p.g) < 30 && std::abs(p.g - p.b) < 30;
      }
    }
    if (shadow) EXPECT_GT(grey, 100);
    else EXPECT_EQ(grey, 0);
  }
}

TEST_F(RenderTest, TrailLineAndParticlesDraw) {
  Draw(SceneWith(R"({"name": "Line", "components": [{"type": "LineRenderer", "useWorldSpace": true,
        "positions": [[-4, 0, 0], [4, 0, 0]], "startWidth": 0.5, "endWidth": 0.5,
        "startColor": [1, 1, 1, 1], "endColor": [1, 1, 1, 1]}]},
      {"name": "Puff", "position": [0, 2.5, 0], "components": [{"type": "ParticleSystem", "burstCount": 30,
        "startSpeed": 0.0, "gravityModifier": 0, "startSize": 1.5, "startLifetime": 5}]})"));
  EXPECT_TRUE(Near(At(0.35f, 0.5f), {255, 255, 255}, 10));
  EXPECT_EQ(engine().Find("Puff")->GetComponent<platform::ParticleSystem>()->particleCount(), 30);
  EXPECT_GT(CountDiffering(kWidth / 2 - 10, 20, kWidth / 2 + 10, 50, kBackground), 50);
  engine().Find("Puff")->GetComponent<platform::ParticleSystem>()->Clear();
  DrawAgain();
  EXPECT_EQ(CountDiffering(kWidth / 2 - 10, 20, kWidth / 2 + 10, 50, kBackground), 0);
}

// A flat particle lies in the horizontal plane: seen from its own height it is a line, from above
// a squashed disc; one facing the camera is a whole disc. A growing one covers more as it ages.
TEST_F(RenderTest, ParticlesLieFlatOrFaceTheCameraAndGrow) {
  const auto system = [](const char* name, const char* position, const char* more) {
    return std::string(R"({"name": ")") + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "ParticleSystem", "burstCount": 1, "startSpeed": 0, "gravityModifier": 0,
              "startSize": 3, "startLifetime": 100, "material": {"shader": "particle", "color": [1, 1, 1, 1]})" + more + "}]}";
  };
  Draw(SceneWith(system("Facing", "[-3, 0, 0]", "") + "," + system("Level", "[3, 0, 0]", R"(, "alignment": "horizontal")") +
                 "," + system("Below", "[3, -3, 0]", R"(, "alignment": "horizontal")")));
  // Left and right of the middle (the camera looks along +Z, so world -X is on the left).
  const int facing = CountDiffering(0, 0, kWidth / 2, kHeight / 2 + 8, kBackground);
  const int level = CountDiffering(kWidth / 2, kHeight / 2 - 10, kWidth, kHeight / 2 + 10, kBackground);
  const int below = CountDiffering(kWidth / 2, kHeight / 2 + 10, kWidth, kHeight, kBackground);
  EXPECT_GT(facing, 400);
  EXPECT_LT(level, facing / 20) << "edge on";
  EXPECT_GT(below, facing / 10) << "seen from above";
  EXPECT_LT(below, facing * 7 / 10) << "squashed";

  Draw(SceneWith(system("Growing", "[0, 0, 0]", R"(, "startLifetime": 2, "endSize": 4)")));
  const int young = CountDiffering(0, 0, kWidth, kHeight, kBackground);
  RunFor(1.0);
  DrawAgain();
  const int old = CountDiffering(0, 0, kWidth, kHeight, kBackground);
  EXPECT_GT(old, young * 3) << "two and a half times as wide, halfway through its life";
}

// Seen from above, a row of posts standing in water: the foam rings every one of them, however
// many stand there (the water reads only as many footprints as it needs; one short would leave
// the last post bare).
TEST_F(RenderTest, FoamRingsEveryPostStandingInTheWater) {
  for (const int posts : {1, 2, 3, 5, 8}) {
    SCOPED_TRACE(posts);
    std::string objects = R"(
      {"name": "Camera", "tag": "MainCamera", "position": [0, 30, 0], "rotation": [90, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Water", "position": [0, -0.5, 0], "scale": [80, 1, 80], "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": {"shader": "water", "colors": {"WaterColor": [0.1, 0.2, 0.6, 1]}}}]})";
    for (int i = 0; i < posts; ++i) {
      objects += R"(, {"name": "Post", "position": [)" + std::to_string(-24 + 6 * i) + R"(, 0, 0], "scale": [2, 4, 2],
        "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": {"shader": "unlit", "color": [1, 0, 0, 1]}}]})";
    }
    Draw(R"({"objects": [)" + objects + "]}");
    // 5.2 pixels a unit across the screen's middle row.
    for (int i = 0; i < posts; ++i) {
      const int cx = static_cast<int>(160.0f + (-24.0f + 6.0f * i) * 5.2f);
      int foam = 0;
      for (int y = 90 - 12; y < 90 + 12; ++y) {
        for (int x = cx - 12; x < cx + 12; ++x) {
          const Pixel p = At(x, y);
          foam += p.r > 170 && p.g > 170 && p.b > 170;
        }
      }
      EXPECT_GT(foam, 20) << "post " << i;
    }
  }
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

// Open water seen from just above it, out to the horizon: its ripples fade into a calm colour
// in the distance instead of breaking up into speckles where a pixel spans many of their texels.
TEST_F(RenderTest, FarWaterIsCalmNotSpeckled) {
  Draw(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 3, 0], "rotation": [4, 0, 0],
       "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 5000}]},
      {"name": "Water", "position": [0, -0.5, 1900], "scale": [4000, 1, 4000], "components": [{"type": "MeshFilter", "mesh": "box"},
        {"type": "MeshRenderer", "material": {"shader": "water", "colors": {"WaterColor": [0.1, 0.3, 0.7, 1]}}}]}]})");
  // The horizon lies about 11 pixels above the middle row; the band below it is 40 to 400 units
  // away. The mean step from pixel to pixel along its rows, summed over the three colours.
  double steps = 0.0;
  int count = 0;
  for (int y = 82; y < 96; ++y) {
    for (int x = 1; x < kWidth; ++x) {
      const Pixel a = At(x - 1, y), b = At(x, y);
      steps += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      ++count;
    }
  }
  // Smoothed by the texture's smaller copies the band steps 0.47 a pixel, read raw 0.58.
  EXPECT_LT(steps / count, 0.52);
}

}  // namespace
}  // namespace rendertest
