// The render components as data, the way game code uses them in headless runs.
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameStats.h"
#include "platform/render/Gradient.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/ModelFile.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TrailRenderer.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "support/EngineFixture.h"
#include "support/FieldCheck.h"

namespace {

using platform::Camera;
using platform::MeshRenderer;

// Compares the length of the whole difference, not each component by itself, and the bound is
// exclusive.
bool Close(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::length(a - b) < eps; }

class RenderDataTest : public testsupport::EngineTest {};

TEST_F(RenderDataTest, MaterialInstancesAreOwnedPerObject) {
  temp.Write("materials/Water.json", R"({"shader": "water", "colors": {"WaterColor": [0, 0, 1, 0.8]},
                                         "textures": {"_BaseMap": "checker"}, "textureOffsets": {"_BaseMap": [0.5, 0]}})");
  platform::EngineConfig config;
  config.assetsDir = temp.path();
  config.dataDir = temp.path() / "data";
  // The material file has to be written and the configuration filled in before this restart and
  // the scene load, because the scene's material names are looked up in the configured assets
  // folder.
  Restart(config);
  LoadSceneText(R"({"objects": [
    {"name": "A", "components": [{"type": "MeshFilter", "mesh": "plane"}, {"type": "MeshRenderer", "material": "materials/Water.json"}]},
    {"name": "B", "components": [{"type": "MeshFilter", "mesh": "plane"}, {"type": "MeshRenderer", "material": "Water"}]}]})");
  auto* a = engine().Find("A")->GetComponent<MeshRenderer>();
  auto* b = engine().Find("B")->GetComponent<MeshRenderer>();
  // The path and the bare name must lead to the same shared material. Otherwise B keeping its blue
  // colour further down would prove nothing about A's changes.
  ASSERT_EQ(a->sharedMaterialRef(), b->sharedMaterialRef());
  // The file states no queue, so the transparent queue here comes from the material's own content.
  EXPECT_EQ(a->currentMaterial().queue(), platform::Material::kQueueTransparent);
  EXPECT_EQ(a->currentMaterial().GetTextureOffset("_BaseMap"), glm::vec2(0.5f, 0.0f));

  // material() gives A an instance of its own, and the next two calls must return that same
  // instance or the earlier edits would be lost. currentMaterial() then shows the instance for A,
  // while B and A's sharedMaterial() still show the values from the file.
  a->material().SetColor("WaterColor", {1, 0, 0, 1});
  a->material().SetTexture("scrollTexture", platform::Texture::Load("waterfall"));
  a->material().renderQueue = 3800;
  EXPECT_EQ(a->currentMaterial().GetColor("WaterColor"), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(b->currentMaterial().GetColor("WaterColor"), glm::vec4(0, 0, 1, 0.8f));
  EXPECT_EQ(b->currentMaterial().GetTexture("scrollTexture"), nullptr);
  EXPECT_EQ(b->currentMaterial().queue(), platform::Material::kQueueTransparent);
  EXPECT_EQ(a->sharedMaterial().GetColor("WaterColor"), glm::vec4(0, 0, 1, 0.8f));

  // A new material replaces the instance.
  a->SetMaterial(b->sharedMaterialRef());
  EXPECT_EQ(a->currentMaterial().GetColor("WaterColor"), glm::vec4(0, 0, 1, 0.8f));
}

// Objects written with the same inline material share it as they would a file's; one written
// with any difference has its own. Each object's own material still changes only it.
// A renderer looks its mesh filter up once; one added after the renderer is still found, and the
// first of two stays the one drawn.
TEST_F(RenderDataTest, ARendererFindsItsMeshFilterWhenItArrivesLater) {
  auto& o = engine().CreateObject("late");
  auto& r = o.AddComponent<platform::MeshRenderer>();
  EXPECT_EQ(r.meshFilter(), nullptr);
  EXPECT_EQ(r.meshFilter(), nullptr);
  auto& first = o.AddComponent<platform::MeshFilter>();
  EXPECT_EQ(r.meshFilter(), &first);
  o.AddComponent<platform::MeshFilter>();
  EXPECT_EQ(r.meshFilter(), &first);
}

// Objects written with the same inline material share it as they would a file's; one written
// with any difference has its own. Each object's own material still changes only it.
TEST_F(RenderDataTest, InlineMaterialsWrittenAlikeAreShared) {
  // The material text is pasted in unchanged, so the order of its keys reaches the loader as
  // written.
  auto object = [](const char* name, const char* material) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "MeshFilter", "mesh": "box"},
      {"type": "MeshRenderer", "material": )" + material + "}]}";
  };
  // A and B differ only in the order of their keys and must still share. C differs by 0.01 in
  // alpha and D in the shader, and either is enough for a material of its own.
  LoadSceneText(R"({"objects": [)" + object("A", R"({"shader": "lit", "color": [0.2, 0.4, 0.6, 1]})") + "," +
                object("B", R"({"color": [0.2, 0.4, 0.6, 1], "shader": "lit"})") + "," +
                object("C", R"({"shader": "lit", "color": [0.2, 0.4, 0.6, 0.99]})") + "," +
                object("D", R"({"shader": "unlit", "color": [0.2, 0.4, 0.6, 1]})") + "]}");
  // Looks the object up by name on every call instead of keeping a pointer, since the scene is
  // loaded a second time below and its objects are replaced.
  auto renderer = [&](const char* name) { return engine().Find(name)->GetComponent<MeshRenderer>(); };
  EXPECT_EQ(renderer("A")->sharedMaterialRef(), renderer("B")->sharedMaterialRef());
  EXPECT_NE(renderer("A")->sharedMaterialRef(), renderer("C")->sharedMaterialRef());
  EXPECT_NE(renderer("A")->sharedMaterialRef(), renderer("D")->sharedMaterialRef());
  // This edit must stay with A's instance. If it reached the shared material, B would turn red,
  // and the reload at the end could bring the red back.
  renderer("A")->material().SetColor({1, 0, 0, 1});
  EXPECT_EQ(renderer("A")->currentMaterial().GetColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(renderer("B")->currentMaterial().GetColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1));
  // Loaded again, the scene's objects start from the material as written.
  LoadSceneText(R"({"objects": [)" + object("A", R"({"shader": "lit", "color": [0.2, 0.4, 0.6, 1]})") + "]}");
  EXPECT_EQ(renderer("A")->currentMaterial().GetColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1));
}

TEST_F(RenderDataTest, BadRenderDataIsRefusedWithItsField) {
  struct Case {
    std::string component;
    std::string expected;
  };
  // Each row pairs one bad component with a fragment of the message it must give. Matching a
  // fragment leaves the rest of the wording free to change.
  const Case cases[] = {
      {R"({"type": "MeshFilter", "mesh": "teapot"})", "unknown mesh"},
      {R"({"type": "MeshRenderer", "material": {"shader": "glass"}})", "unknown shader"},
      {R"({"type": "MeshRenderer", "material": {"colour": [1, 0, 0]}})", "unknown material key"},
      {R"({"type": "MeshRenderer", "material": "Missing"})", "no material file"},
      {R"({"type": "MeshRenderer", "material": {"textures": {"_BaseMap": "../secret.png"}}})", "inside the assets folder"},
      {R"({"type": "Outline", "mode": "glow"})", "unknown value"},
      {R"({"type": "TrailRenderer", "colorGradient": []})", "expected an array of colours"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    try {
      LoadSceneText(R"({"objects": [{"name": "Thing", "components": [)" + c.component + "]}]}");
      // Reached only when the load did not throw. ADD_FAILURE records the failure without leaving
      // the loop, so the remaining rows still run.
      ADD_FAILURE() << "loaded";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      // The message must also name the object, so that an author can find the faulty component in
      // a large scene.
      EXPECT_NE(std::string(e.what()).find("Thing"), std::string::npos) << e.what();
    }
  }
}

// +X is right, +Y up, +Z forward; a camera turned to look along +X has its right at (0, 0, -1).
TEST_F(RenderDataTest, CameraRaysFollowTheWorldHandedness) {
  engine().SetScreenSize(1280, 720);
  struct Case {
    glm::vec3 euler;
    glm::vec2 screen;
    glm::vec3 direction;
  };
  // The angles follow from a vertical view of 60 degrees. The middle of the top edge is tan(30°) =
  // 0.577 up for 1 forward, and the right edge is 0.577 * 16 / 9 = 1.026 to the side. Screen y =
  // 720 looks up, so pixel rows count from the bottom.
  const Case cases[] = {
      {{0, 0, 0}, {640, 360}, {0, 0, 1}},
      {{0, 90, 0}, {640, 360}, {1, 0, 0}},
      {{0, 0, 0}, {1280, 360}, glm::normalize(glm::vec3(std::tan(glm::radians(30.0f)) * 16 / 9, 0, 1))},
      {{0, 90, 0}, {1280, 360}, glm::normalize(glm::vec3(1, 0, -std::tan(glm::radians(30.0f)) * 16 / 9))},
      {{0, 0, 0}, {640, 720}, glm::normalize(glm::vec3(0, std::tan(glm::radians(30.0f)), 1))},
  };
  auto& cam = engine().CreateObject("Camera").AddComponent<Camera>();
  cam.gameObject().tag = "MainCamera";
  cam.transform().SetPosition({1, 2, 3});
  ASSERT_EQ(Camera::main(), &cam);
  for (const Case& c : cases) {
    cam.transform().SetEulerAngles(c.euler);
    const platform::Ray r = cam.ScreenPointToRay(c.screen);
    EXPECT_TRUE(Close(r.direction, c.direction)) << r.direction.x << " " << r.direction.y << " " << r.direction.z;
    // The ray starts on the near plane, not at the camera. That plane is a fixed distance along
    // forward, so a slanted ray starts further out by one over the cosine of its angle: at the
    // right edge, sqrt(1 + 1.026²) = 1.43 times nearClipPlane.
    EXPECT_NEAR(glm::length(r.origin - glm::vec3(1, 2, 3)), cam.nearClipPlane / glm::dot(r.direction, cam.transform().forward()), 1e-3f);
    // The point the ray passes through projects back onto the same pixel.
    const glm::vec3 back = cam.WorldToScreenPoint(r.GetPoint(7.0f));
    EXPECT_NEAR(back.x, c.screen.x, 0.05f);
    EXPECT_NEAR(back.y, c.screen.y, 0.05f);
  }
  cam.transform().SetEulerAngles({0, 90, 0});
  EXPECT_TRUE(Close(cam.transform().right(), {0, 0, -1}));
}

// Taller than wide, the view is as wide as the same screen turned landscape; wider, the vertical
// field of view is the camera's own.
TEST_F(RenderDataTest, APortraitScreenKeepsTheLandscapeWidthOfView) {
  auto& cam = engine().CreateObject("Camera").AddComponent<Camera>();
  cam.fieldOfView = 30.0f;
  // Half the horizontal view as a tangent: tan(15°) * 16 / 9 = 0.268 * 1.778 = 0.476. On the 720 x
  // 1280 screen the width is only 9/16 of the height, so keeping 0.476 across needs 0.476 * 16 / 9
  // = 0.847 upward. That is where 256 / 81 comes from, and it gives a vertical view of about 80.5
  // degrees.
  const float landscapeHalfWidth = std::tan(glm::radians(15.0f)) * 16.0f / 9.0f;
  const struct {
    int w, h;
    float halfWidth;  // tangent of half the horizontal view
    float vertical;
  } cases[] = {{1280, 720, landscapeHalfWidth, 30.0f},
               {720, 1280, landscapeHalfWidth, 2.0f * glm::degrees(std::atan(std::tan(glm::radians(15.0f)) * 256.0f / 81.0f))},
               {1000, 1000, std::tan(glm::radians(15.0f)), 30.0f},
               {1024, 768, std::tan(glm::radians(15.0f)) * 4.0f / 3.0f, 30.0f}};
  for (const auto& c : cases) {
    engine().SetScreenSize(c.w, c.h);
    EXPECT_NEAR(cam.verticalFieldOfView(), c.vertical, 1e-3f) << c.w << "x" << c.h;
    // A ray through the middle of the right edge has no vertical part, and the camera is not
    // turned, so x / z is directly the tangent of half the horizontal view. The square screen
    // expects 30 degrees vertically, so it counts as landscape.
    const platform::Ray edge = cam.ScreenPointToRay({static_cast<float>(c.w), c.h / 2.0f});
    EXPECT_NEAR(edge.direction.x / edge.direction.z, c.halfWidth, 1e-4f) << c.w << "x" << c.h;
  }
  EXPECT_FLOAT_EQ(cam.fieldOfView, 30.0f) << "the setting itself is left as it is";
}

// A tap's ray from the main camera finds the object under the pointer.
TEST_F(RenderDataTest, ScreenRayHitsTheColliderUnderThePoint) {
  engine().SetScreenSize(1280, 720);
  LoadSceneText(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Node", "position": [3, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})");
  Step(1);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  const glm::vec3 onScreen = cam->WorldToScreenPoint({3, 0, 0});
  EXPECT_GT(onScreen.x, 640.0f);
  platform::RaycastHit hit;
  ASSERT_TRUE(cam->RaycastFromScreen(glm::vec2(onScreen), hit));
  EXPECT_EQ(hit.gameObject()->name, "Node");
  // The distance counts from the near plane, where the ray starts. The node's centre is sqrt(109)
  // = 10.44 from the camera, and taking off half its size gives 9.94. The slanted ray really meets
  // the front face after about 9.92, and the tolerance covers that and the slant at the near
  // plane.
  EXPECT_NEAR(hit.distance, glm::length(glm::vec3(3, 0, 0) - glm::vec3(0, 0, -10)) - 0.5f - cam->nearClipPlane, 0.3f);
  // The centre ray runs along x = 0, while the node spans x from 2.5 to 3.5.
  EXPECT_FALSE(cam->RaycastFromScreen({640, 360}, hit));
}

// A world canvas takes the pointer where the main camera's ray meets it, under screen canvases
// and whichever way it is turned; a tap there presses its button.
TEST_F(RenderDataTest, WorldCanvasWidgetsTakeThePointerThroughTheCamera) {
  engine().SetScreenSize(1280, 720);
  LoadSceneText(R"({"objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "Lamp"},
    {"name": "Panel", "position": [3, 0, 0], "components": [{"type": "Canvas", "renderMode": "world"}, {"type": "UIRect", "sizeDelta": [4, 4]}],
     "children": [{"name": "Press", "components": [{"type": "UIRect", "sizeDelta": [2, 1]}, {"type": "Image"},
                    {"type": "Button", "onClick": [{"target": {"ref": "Lamp"}, "call": "SetActive", "arg": false}]}]}]},
    {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Corner", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 300]}, {"type": "Image"}]}]}]})");
  Step(1);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // Projects a world point to its pixel and names the first widget hit there, which is the one on
  // top. The list may be empty, so that is checked before front() is used.
  auto under = [&](glm::vec3 world) {
    const auto hits = platform::Canvas::RaycastAll(engine(), glm::vec2(cam->WorldToScreenPoint(world)));
    return hits.empty() ? std::string("(nothing)") : hits.front()->gameObject().name;
  };
  // The button is 2 by 1 around (3, 0), so it covers x from 2 to 4 and y from -0.5 to 0.5. The
  // points at x = 4.1 and y = 0.6 still lie on the 4 by 4 panel, but the panel has no image or
  // other widget to take the pointer.
  EXPECT_EQ(under({3, 0, 0}), "Press");
  EXPECT_EQ(under({3.9f, 0.4f, 0}), "Press");
  EXPECT_EQ(under({4.1f, 0, 0}), "(nothing)");
  EXPECT_EQ(under({3, 0.6f, 0}), "(nothing)");
  // Turned to face the camera, the same point of the panel is still its button.
  engine().Find("Panel")->transform().SetEulerAngles({0, 180, 0});
  EXPECT_EQ(under({3.9f, 0.4f, 0}), "Press");
  // A screen canvas lies over it.
  engine().Find("Panel")->transform().SetPosition({-12, -7, 5});
  // Seen 15 units ahead of the camera, this point falls near pixel (141, 69), inside the 300 by
  // 300 corner image. Both widgets are under the pointer there, and the screen canvas must come
  // first.
  EXPECT_EQ(under({-12, -7, 5}), "Corner");

  engine().Find("Panel")->transform().SetPosition({3, 0, 0});
  // The panel is back in the middle but still turned by 180 degrees, so the press is tried on its
  // reversed side. The tap takes effect in the steps that follow, which is why the lamp is checked
  // after them.
  engine().System<platform::InputSystem>().SimulateTap(glm::vec2(cam->WorldToScreenPoint({3, 0, 0})));
  Step(2);
  // Find returns null for an inactive object, so this is how the button's SetActive(false) shows.
  EXPECT_FALSE(engine().Find("Lamp") != nullptr);
}

TEST_F(RenderDataTest, ParticlesBurstFadeAndClear) {
  LoadSceneText(R"({"objects": [{"name": "Puff", "components": [{"type": "ParticleSystem", "burstCount": 12,
                   "startLifetime": 0.5, "playOnAwake": false}]}]})");
  auto* ps = engine().Find("Puff")->GetComponent<platform::ParticleSystem>();
  Step(1);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  // The burst comes out inside Play itself, with no step in between.
  EXPECT_EQ(ps->particleCount(), 12);
  EXPECT_TRUE(ps->isPlaying());
  // Without Clear the second burst would join the first one, and the count would be 24.
  ps->Clear();
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 12);
  RunFor(0.7);
  EXPECT_EQ(ps->particleCount(), 0);
  // Particles and system end at different times. After 0.7 s the particles are past their life of
  // 0.5 s, but the system itself still plays; by 1.1 s it has finished too.
  EXPECT_TRUE(ps->isPlaying());
  RunFor(0.4);
  EXPECT_FALSE(ps->isPlaying());
}

// A particle's size runs from its own start size to `endSize` times it over its life, and stays
// there past its end; the way it lies is read from the data.
TEST_F(RenderDataTest, ParticlesGrowOrShrinkTowardTheirEndSize) {
  LoadSceneText(R"({"objects": [{"name": "Ring", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                   "endSize": 3, "alignment": "horizontal"}]}]})");
  auto& ps = *engine().Find("Ring")->GetComponent<platform::ParticleSystem>();
  EXPECT_EQ(ps.endSize, 3.0f);
  EXPECT_EQ(ps.alignment, platform::ParticleSystem::Alignment::Horizontal);
  const struct {
    float endSize, age, lifetime, size;
  } cases[] = {
      {1.0f, 0.5f, 1.0f, 2.0f},   // the same size all its life
      {3.0f, 0.0f, 1.0f, 2.0f},   // born at its start size
      {3.0f, 0.5f, 1.0f, 4.0f},   // halfway
      {3.0f, 1.0f, 1.0f, 6.0f},   // at its end
      {3.0f, 1.5f, 1.0f, 6.0f},   // no further
      {0.0f, 0.75f, 1.0f, 0.5f},  // shrinking away
      {3.0f, 0.1f, 0.0f, 6.0f},   // no life to speak of: already at its end
  };
  for (const auto& c : cases) {
    ps.endSize = c.endSize;
    const platform::ParticleSystem::Particle p{glm::vec3(0.0f), glm::vec3(0.0f), c.age, c.lifetime, 2.0f, glm::vec4(1.0f)};
    EXPECT_FLOAT_EQ(ps.SizeOf(p), c.size) << "end size " << c.endSize << ", age " << c.age << " of " << c.lifetime;
  }
}

TEST_F(RenderDataTest, TrailKeepsPointsForItsTimeAndHidesWithMaterialAlpha) {
  LoadSceneText(R"({"objects": [{"name": "Runner", "components": [{"type": "TrailRenderer", "time": 0.5,
                   "colorGradient": [[1, 0, 0, 1], [0, 0, 1, 1]]}]}]})");
  auto* go = engine().Find("Runner");
  auto* trail = go->GetComponent<platform::TrailRenderer>();
  // Sixty frames make one second, twice the trail's time, so the early points have already been
  // dropped when the count is taken. The object moves every frame and so leaves a new point each
  // time.
  for (int i = 0; i < 60; ++i) {
    go->transform().Translate({0.2f, 0, 0});
    Step(1);
  }
  // 0.5 s at 60 frames a second, one point a frame.
  EXPECT_NEAR(static_cast<int>(trail->points().size()), 31, 1);
  // Two colours span the gradient from 0 to 1, so the middle is an even mix of red and blue.
  EXPECT_EQ(trail->colorGradient.Evaluate(0.5f), glm::vec4(0.5f, 0, 0.5f, 1));
  const glm::vec4 c = trail->material().GetColor();
  // Only the alpha is changed; the colour is read first and written back with it.
  trail->material().SetColor(glm::vec4(glm::vec3(c), 0.0f));
  EXPECT_EQ(trail->currentMaterial().GetColor().a, 0.0f);
  // With no time to keep them, the points already laid go at the next step as well.
  trail->time = 0.0f;
  Step(1);
  EXPECT_TRUE(trail->points().empty());
}

TEST_F(RenderDataTest, LinePointsInLocalOrWorldSpace) {
  auto& o = engine().CreateObject("Player");
  o.transform().SetPosition({10, 0, 0});
  o.transform().SetEulerAngles({0, 90, 0});
  auto& line = o.AddComponent<platform::LineRenderer>();
  line.SetPositionCount(2);
  line.SetPosition(1, {0, 0, 2});
  // Index 5 lies outside the two points. The call must be ignored without an error and must not
  // lengthen the line.
  line.SetPosition(5, {9, 9, 9});
  EXPECT_EQ(line.positionCount(), 2);
  // The flag changes how the stored points are read, not the points themselves. Turned by 90
  // degrees, local +Z becomes world +X, so (0, 0, 2) lands at (10 + 2, 0, 0). Switching back gives
  // the stored value again.
  line.useWorldSpace = false;
  EXPECT_TRUE(Close(line.WorldPositions()[1], {12, 0, 0}));
  line.useWorldSpace = true;
  EXPECT_TRUE(Close(line.WorldPositions()[1], {0, 0, 2}));
}

// Winding of one triangle against its vertex normals: +1 agrees, -1 turned over, 0 degenerate.
int Winding(const platform::Mesh& mesh, std::size_t i) {
  const auto& a = mesh.vertices()[mesh.indices()[i]];
  const auto& b = mesh.vertices()[mesh.indices()[i + 1]];
  const auto& c = mesh.vertices()[mesh.indices()[i + 2]];
  // The cross product points to the side from which the corners run in their index order, and its
  // length is twice the triangle's area.
  const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
  // A triangle whose corners coincide or lie on one line has no side to compare, so it is reported
  // as 0, which the callers accept.
  if (glm::length(n) < 1e-9f) return 0;
  // The sum of the three vertex normals stands in for the face's own direction, so one smoothed
  // normal at an edge does not decide alone. An exact zero counts as turned over.
  return glm::dot(n, a.normal + b.normal + c.normal) > 0.0f ? 1 : -1;
}

// Every triangle of every built-in shape, fine or coarse, winds the same way round its normals,
// so culling and outline hulls work on all of them.
TEST(MeshTest, BuiltInShapesWindConsistentlyWithTheirNormals) {
  for (const std::string& name : platform::Mesh::BuiltInNames()) {
    for (int halvings = 0; halvings <= 2; ++halvings) {
      SCOPED_TRACE(name + " halved " + std::to_string(halvings));
      // GetCoarse is asked for one and two halvings; zero halvings means the fine shape, which
      // comes from Get.
      const auto mesh = halvings == 0 ? platform::Mesh::Get(name) : platform::Mesh::GetCoarse(name, halvings);
      ASSERT_TRUE(mesh);
      // Winding reads three indices from its start, so a count that is not a multiple of three
      // would take it past the end.
      ASSERT_EQ(mesh->indices().size() % 3, 0u);
      int wrong = 0;
      for (std::size_t i = 0; i < mesh->indices().size(); i += 3) wrong += Winding(*mesh, i) < 0;
      EXPECT_EQ(wrong, 0);
    }
  }
}

// A model: a body painted with a belly patch and a mirrored ear pair, placed and sized.
TEST(ModelFileTest, PartsArePlacedPaintedAndMirrored) {
  const auto model = platform::ModelFile::Build(nlohmann::json::parse(R"({"parts": [
    {"shape": "sphere", "color": [1, 0, 0, 1], "paint": [{"toward": [0, 0, 1], "within": 30, "color": [0, 0, 1, 1]}]},
    {"shape": "cone", "position": [0.3, 0.5, 0], "rotation": [0, 0, -20], "scale": [0.1, 0.2, 0.1], "color": [0, 1, 0, 1],
     "mirror": true}]})"),
                                                "test model");
  const auto sphere = platform::Mesh::Get("sphere");
  // The ears, small and unpainted, are built from the coarse cone.
  const auto cone = platform::Mesh::GetCoarse("cone");
  ASSERT_LT(cone->vertices().size(), platform::Mesh::Get("cone")->vertices().size());
  // Vertices are stored part by part in the order of the file: first the sphere, then the cone and
  // its mirrored copy. The two loops below split the model at the sphere's vertex count and depend
  // on this order.
  ASSERT_EQ(model->vertices().size(), sphere->vertices().size() + 2 * cone->vertices().size());
  EXPECT_EQ(model->name(), "test model");
  int front = 0, back = 0, left = 0, right = 0;
  for (std::size_t i = 0; i < sphere->vertices().size(); ++i) {
    const platform::Vertex& v = model->vertices()[i];
    const glm::vec3 d = glm::normalize(v.position);
    // The patch reaches 30 degrees from +Z, which is z = cos(30°) = 0.866 on the unit direction.
    // Above 0.9 is clearly inside and below 0.8 clearly outside; the vertices between are left
    // out, so the exact edge does not matter.
    if (d.z > 0.9f) front += v.color == glm::vec4(0, 0, 1, 1);
    if (d.z < 0.8f) back += v.color == glm::vec4(1, 0, 0, 1);
  }
  for (std::size_t i = sphere->vertices().size(); i < model->vertices().size(); ++i) {
    const platform::Vertex& v = model->vertices()[i];
    EXPECT_EQ(v.color, glm::vec4(0, 1, 0, 1));
    (v.position.x > 0 ? right : left) += 1;
  }
  EXPECT_GT(front, 0);
  EXPECT_GT(back, static_cast<int>(sphere->vertices().size()) / 2);
  // The mirrored cone is the first one with x reversed, so both sides must hold the same number of
  // vertices.
  EXPECT_EQ(left, right);
  EXPECT_NEAR(model->boundsMax().x, -model->boundsMin().x, 1e-4f);
  EXPECT_GT(model->boundsMax().y, 0.55f);
  // The mirrored copy winds the right way round too.
  for (std::size_t i = 0; i < model->indices().size(); i += 3) ASSERT_GE(Winding(*model, i), 0) << "triangle " << i / 3;
  // Its flat shape (outlines, silhouettes) has every part coarse, within the same bounds.
  const platform::Mesh& flat = model->flatShape();
  ASSERT_NE(&flat, model.get());
  // Halving the sphere's grid in both directions leaves a quarter of its triangles. The cones are
  // coarse in both meshes, so the total still falls below half.
  EXPECT_LT(flat.indices().size(), model->indices().size() / 2);
  for (std::size_t i = 0; i < flat.indices().size(); i += 3) ASSERT_GE(Winding(flat, i), 0) << "flat triangle " << i / 3;
  for (int axis = 0; axis < 3; ++axis) {
    // A coarse shape has fewer points on the same surface, so it may fall slightly short of the
    // model's bounds but must not reach beyond them. The small margin is for rounding.
    EXPECT_LE(flat.boundsMax()[axis], model->boundsMax()[axis] + 1e-4f);
    EXPECT_GE(flat.boundsMin()[axis], model->boundsMin()[axis] - 1e-4f);
  }
}

// A shape drawn few pixels across may lose half its segments: a circle D pixels across drawn
// with n sides strays D / 2 (1 - cos(pi / n)) from it, a pixel at 104.09 for 16 sides, 233.78 for
// 24 (the blob's half) and 26.27 for 8 (the torus tube's half). Shapes with nothing round have
// no distant shape.
TEST(MeshTest, RoundShapesHaveADistantShapeWithinAPixel) {
  struct Row {
    const char* name;
    float below;
  };
  const Row rows[] = {{"sphere", 104.09f}, {"cylinder", 104.09f}, {"capsule", 104.09f}, {"cone", 104.09f},
                      {"blob", 233.78f},   {"torus", 26.27f},     {"box", 0.0f},        {"hexagon", 0.0f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto fine = platform::Mesh::Get(row.name);
    EXPECT_NEAR(fine->distantBelow(), row.below, 0.05f);
    if (row.below == 0.0f) {
      EXPECT_EQ(&fine->ShapeFor(1.0f), fine.get());
      continue;
    }
    const platform::Mesh& near = fine->ShapeFor(row.below + 0.05f);
    const platform::Mesh& far = fine->ShapeFor(row.below - 0.05f);
    EXPECT_EQ(&near, fine.get());
    EXPECT_EQ(&far, platform::Mesh::GetCoarse(row.name).get());
  }
  EXPECT_EQ(platform::Mesh::PixelsWithinAPixel("teapot", 2), 0.0f);
}

// Smaller still, a shape halves its segments again and again while every circle keeps four sides:
// a sphere's 16 sides end at 104.09 pixels, 8 at 26.27 and 4 at 6.83; a torus's tube stops at 4
// sides (16 segments, 4 sides, from 6.83 down), a blob at 6 (14.93).
TEST(MeshTest, RoundShapesGetCoarserStepByStepAsTheyShrink) {
  struct Row {
    const char* name;
    float pixels;
    std::size_t triangles;
  };
  const Row rows[] = {
      {"sphere", 104.1f, 1024}, {"sphere", 104.0f, 256}, {"sphere", 26.3f, 256}, {"sphere", 26.2f, 64},
      {"sphere", 6.84f, 64},    {"sphere", 6.82f, 16},   {"sphere", 0.5f, 16},   {"cylinder", 6.82f, 16},
      {"cone", 6.82f, 12},       {"capsule", 6.82f, 24},  {"torus", 6.84f, 256},  {"torus", 6.82f, 64},
      {"torus", 0.5f, 64},      {"blob", 14.94f, 192},   {"blob", 14.92f, 48},   {"blob", 0.5f, 48},
      {"box", 0.5f, 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(row.pixels) + " pixels");
    EXPECT_EQ(platform::Mesh::Get(row.name)->ShapeFor(row.pixels).indices().size() / 3, row.triangles);
  }
  // The coarsest shapes still wind the right way round.
  for (const char* name : {"sphere", "cylinder", "cone", "capsule", "torus", "blob"}) {
    const platform::Mesh& coarsest = platform::Mesh::Get(name)->ShapeFor(0.0f);
    for (std::size_t i = 0; i < coarsest.indices().size(); i += 3) ASSERT_GE(Winding(coarsest, i), 0) << name << " triangle " << i / 3;
  }
}

// A model's distant shape has every part a step coarser and keeps its paint; how far it may be
// used is set by the part that strays first, in the model's own size: a box (nothing round) with
// a sphere a quarter its size inside, whose distant shape has 8 sides, gives 4 * 26.27 = 105.1.
TEST(ModelFileTest, TheDistantShapeKeepsThePaintAndTheFirstPartToStraySetsItsSize) {
  const auto painted = platform::ModelFile::Build(nlohmann::json::parse(R"({"parts": [
    {"shape": "blob", "color": [1, 0, 0, 1], "paint": [{"toward": [0, 0, 1], "within": 40, "color": [0, 0, 1, 1]}]}]})"),
                                                  "painted");
  const platform::Mesh& far = painted->ShapeFor(200.0f);
  ASSERT_NE(&far, painted.get());
  EXPECT_EQ(far.indices().size(), painted->indices().size() / 4);
  // The blob's own 233.78, a little more as its coarse bounds lie just inside the model's.
  EXPECT_GE(painted->distantBelow(), 233.78f);
  EXPECT_LT(painted->distantBelow(), 236.0f);
  int blue = 0;
  for (const platform::Vertex& v : far.vertices()) blue += v.color == glm::vec4(0, 0, 1, 1);
  EXPECT_GT(blue, 0);
  // Outlines and silhouettes draw the same flat shape near and far.
  EXPECT_EQ(&far.flatShape(), &painted->flatShape());
  for (std::size_t i = 0; i < far.indices().size(); i += 3) ASSERT_GE(Winding(far, i), 0) << "triangle " << i / 3;

  const auto boxed = platform::ModelFile::Build(nlohmann::json::parse(R"({"parts": [
    {"shape": "box"}, {"shape": "sphere", "scale": [0.25, 0.25, 0.25]}]})"),
                                                "boxed");
  EXPECT_NEAR(boxed->distantBelow(), 105.1f, 0.1f);
  // All boxes: nothing to gain, so none.
  const auto boxes = platform::ModelFile::Build(nlohmann::json::parse(R"({"parts": [{"shape": "box"}]})"), "boxes");
  EXPECT_EQ(boxes->distantBelow(), 0.0f);
}

// Parts a quarter unit or less take the coarse shape unless painted (paint edges follow the
// grid); a part just larger keeps the fine one.
TEST(ModelFileTest, OnlySmallUnpaintedPartsAreCoarse) {
  const std::size_t fine = platform::Mesh::Get("sphere")->vertices().size();
  const std::size_t coarse = platform::Mesh::GetCoarse("sphere")->vertices().size();
  // The fine sphere has 32 by 16 cells, which takes 33 * 17 = 561 vertices. Halved both ways it
  // has 16 by 8 cells and 17 * 9 = 153 vertices. The differing counts let the rows below tell
  // which shape was used.
  ASSERT_EQ(fine, 33u * 17u);
  ASSERT_EQ(coarse, 17u * 9u);
  struct Row {
    const char* part;
    std::size_t vertices;
  };
  // The largest axis decides, by its absolute value, and 0.25 itself still counts as small. So
  // -0.25 gives the coarse shape, while 0.26 on a single axis is enough for the fine one. The
  // painted part is small but stays fine.
  const Row rows[] = {
      {R"({"shape": "sphere", "scale": [0.25, 0.1, 0.1]})", coarse},
      {R"({"shape": "sphere", "scale": [0.1, -0.25, 0.1]})", coarse},
      {R"({"shape": "sphere", "scale": [0.1, 0.1, 0.26]})", fine},
      {R"({"shape": "sphere", "scale": [0.2, 0.2, 0.2], "paint": [{"toward": [0, 0, 1], "color": [0, 0, 1, 1]}]})", fine},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.part);
    const auto model = platform::ModelFile::Build(nlohmann::json::parse(std::string(R"({"parts": [)") + row.part + "]}"), "part");
    EXPECT_EQ(model->vertices().size(), row.vertices);
  }
}

TEST(ModelFileTest, StripesBandsAndSpotsPaintTheirRegions) {
  // The parts stand at x = 0, 3 and 6, far enough apart for the loop below to tell from x alone
  // which part a vertex belongs to.
  const auto model = platform::ModelFile::Build(nlohmann::json::parse(R"({"parts": [
    {"shape": "box", "color": [1, 1, 1, 1], "paint": [{"band": [0, 1, 0], "from": 0.9, "to": 1, "color": [0, 0, 0, 1]}]},
    {"shape": "capsule", "position": [3, 0, 0], "color": [1, 1, 1, 1], "paint": [{"stripes": [0, 1, 0], "count": 1, "color": [0, 0, 0, 1]}]},
    {"shape": "sphere", "position": [6, 0, 0], "color": [1, 1, 1, 1], "paint": [{"spots": 1, "size": 30, "color": [0, 0, 0, 1]}]}]})"),
                                                "regions");
  int topDark = 0, bottomDark = 0, middleDark = 0, endsDark = 0, spotted = 0;
  for (const platform::Vertex& v : model->vertices()) {
    const bool dark = v.color.r < 0.5f;
    // The band covers the top tenth of the box along +Y, so dark vertices are expected above y =
    // 0.4 and none below. Adding the bool counts only the dark ones.
    if (v.position.x < 1.0f) (v.position.y > 0.4f ? topDark : bottomDark) += dark;
    // One stripe across a height of 2: the middle third.
    if (v.position.x > 2.0f && v.position.x < 4.0f) {
      // The stripe's edges are at y = ±1/3. Vertices between 0.2 and 0.5 go uncounted, since the
      // grid may place them on either side of the edge.
      if (std::abs(v.position.y) < 0.2f) middleDark += dark;
      if (std::abs(v.position.y) > 0.5f) endsDark += dark;
    }
    if (v.position.x > 5.0f) spotted += dark;
  }
  EXPECT_GT(topDark, 0);
  EXPECT_EQ(bottomDark, 0);
  EXPECT_GT(middleDark, 0);
  EXPECT_EQ(endsDark, 0);
  EXPECT_GT(spotted, 0);
}

TEST_F(RenderDataTest, ModelFilesLoadByNameAndBadOnesNameTheirPart) {
  temp.Write("models/Good.json", R"({"parts": [{"shape": "blob", "color": [0, 1, 0, 1]}]})");
  temp.Write("models/Bad.json", R"({"parts": [{"shape": "blob"}, {"shape": "teapot"}]})");
  platform::EngineConfig config;
  config.assetsDir = temp.path();
  config.dataDir = temp.path() / "data";
  Restart(config);
  LoadSceneText(R"({"objects": [{"name": "Body", "components": [{"type": "MeshFilter", "mesh": "models/Good.json"}]}]})");
  // This refers to the field inside the loaded scene's component, so it may be used only until
  // another scene is loaded, as happens at the end of this test.
  const platform::MeshRef& mesh = engine().Find("Body")->GetComponent<platform::MeshFilter>()->mesh;
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name(), "models/Good.json");
  EXPECT_EQ(mesh->vertices().front().color, glm::vec4(0, 1, 0, 1));
  // Loading the same file again must return the very same mesh, not an equal copy: the comparison
  // is between references.
  EXPECT_EQ(platform::Mesh::Load("models/Good.json", temp.path()), mesh);

  struct Case {
    std::string json;
    std::string expected;
  };
  // Messages about one part must give its index, and the colour row its field as well, so that a
  // mistake can be found in a long list.
  const Case cases[] = {
      {R"({"parts": []})", "needs a list of \"parts\""},
      {R"({"parts": [{"shape": "sphere", "size": 2}]})", "parts[0]: unknown key 'size'"},
      {R"({"parts": [{"scale": [1, 1, 1]}]})", "parts[0]: needs a \"shape\""},
      {R"({"parts": [{"shape": "models/Other.json"}]})", "not a built-in shape"},
      {R"({"parts": [{"shape": "box", "color": [1, 0]}]})", "parts[0].color"},
      {R"({"parts": [{"shape": "box", "paint": [{"color": [1, 0, 0]}]}]})", "exactly one of"},
      {R"({"parts": [{"shape": "box", "paint": [{"toward": [0, 0, 0], "color": [1, 0, 0]}]}]})", "cannot be zero"},
      {R"({"parts": [{"shape": "box", "paint": [{"spots": 0, "color": [1, 0, 0]}]}]})", "from 1 to 64 spots"},
      {R"({"parts": [{"shape": "box", "paint": [{"band": [0, 1, 0], "from": 1, "to": 0, "color": [1, 0, 0]}]}]})",
       "\"from\" must not be above \"to\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      // Build takes parsed JSON, so these cases need no files. The name passed along serves for
      // the error messages and must appear in each of them.
      platform::ModelFile::Build(nlohmann::json::parse(c.json), "models/Case.json");
      ADD_FAILURE() << "built";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("models/Case.json"), std::string::npos) << e.what();
    }
  }
  // Three different failures on the way through a scene: a file whose second part is bad, a file
  // that does not exist, and a path that climbs out of the assets folder. Each must name the
  // object that asked for the mesh.
  for (const std::string name : {"models/Bad.json", "models/Missing.json", "../models/Good.json"}) {
    SCOPED_TRACE(name);
    try {
      LoadSceneText(R"({"objects": [{"name": "Body", "components": [{"type": "MeshFilter", "mesh": ")" + name + R"("}]}]})");
      ADD_FAILURE() << "loaded";
    } catch (const platform::DataError& e) {
      EXPECT_NE(std::string(e.what()).find("Body"), std::string::npos) << e.what();
    }
  }
}

TEST(FrameStatsTest, ReadOutSmoothsSingleSpikes) {
  platform::FrameStats stats;
  // After 200 equal frames the smoothed value has settled on 1000 / 60 = 16.67 ms, which the text
  // rounds to 16.7.
  for (int i = 0; i < 200; ++i) stats.AddFrame(1.0 / 60.0);
  EXPECT_EQ(stats.Text(), "16.7 ms  60 fps");
  stats.AddFrame(0.5);
  // One frame of 500 ms may move the read-out only a little. Staying below 70 means the new frame
  // weighs less than (70 - 16.7) / (500 - 16.7), about 0.11, while the next check shows that it
  // does count.
  EXPECT_LT(stats.milliseconds(), 70.0);
  EXPECT_GT(stats.milliseconds(), 16.7);
  // A negative frame time must not spoil the average: the rate has to stay a sensible positive
  // number.
  stats.AddFrame(-1.0);
  EXPECT_GT(stats.framesPerSecond(), 10.0);
}

TEST(TextLayoutTest, Utf8DecodesAndMarksBrokenBytes) {
  // Covers characters of one, two and three bytes.
  EXPECT_EQ(platform::DecodeUtf8("Aé€"), std::u32string(U"Aé€"));
  // C3 opens a two-byte character, but the text ends there, so the lone byte becomes one
  // replacement mark.
  EXPECT_EQ(platform::DecodeUtf8("a\xC3"), std::u32string(U"a\uFFFD"));
  // The literal is in two pieces because a hex escape takes in every hex digit after it, and "b"
  // is one. After the invalid byte, decoding must go on with the next character.
  EXPECT_EQ(platform::DecodeUtf8("\xFF" "b"), std::u32string(U"\uFFFDb"));
  // Here a three-byte character lacks its last byte. The two bytes present are marked one by one,
  // giving two marks and not one for the whole broken sequence.
  EXPECT_EQ(platform::DecodeUtf8("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
}

}  // namespace

namespace {

// Lengths, times, counts and strengths of the looks: a negative one draws nothing sensible, and a
// particle or cloud count in the billions would hold a frame for good.
TEST(RenderValues, NegativeTimesSizesAndCountsAreRefused) {
  const testsupport::FieldBound rows[] = {
      {"TrailRenderer", "time", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"TrailRenderer", "startWidth", "0", "-1", "must be 0 or more, got -1"},
      {"TrailRenderer", "endWidth", "0", "-1", "must be 0 or more, got -1"},
      {"TrailRenderer", "minVertexDistance", "0", "-0.1", "must be 0 or more, got -0.1"},
      {"LineRenderer", "startWidth", "0", "-0.1", "must be 0 or more, got -0.1"},
      {"LineRenderer", "endWidth", "0", "-0.1", "must be 0 or more, got -0.1"},
      {"ParticleSystem", "duration", "0", "-1", "must be 0 or more, got -1"},
      {"ParticleSystem", "burstCount", "0", "-6", "must be 0 or more, got -6"},
      {"ParticleSystem", "rateOverTime", "0", "-30", "must be 0 or more, got -30"},
      {"ParticleSystem", "startLifetime", "0", "-1", "must be 0 or more, got -1"},
      {"ParticleSystem", "startSize", "0", "-0.5", "must be 0 or more, got -0.5"},
      {"ParticleSystem", "maxParticles", "100000", "100001", "must be from 0 to 100000, got 100001"},
      {"ParticleSystem", "maxParticles", "0", "-1", "must be from 0 to 100000, got -1"},
      {"Environment", "cloudCount", "1000", "1001", "must be from 0 to 1000, got 1001"},
      {"Environment", "cloudCount", "0", "-1", "must be from 0 to 1000, got -1"},
      {"Light", "intensity", "0", "-1", "must be 0 or more, got -1"},
      {"Outline", "outlineWidth", "0", "-2", "must be 0 or more, got -2"},
      {"BlobShadow", "size", "0", "-1.2", "must be 0 or more, got -1.2"},
      {"BlobShadow", "maxDistance", "0", "-12", "must be 0 or more, got -12"},
      {"Text", "fontSize", "0", "-20", "must be 0 or more, got -20"},
      {"Text", "outlineWidth", "0", "-1", "must be 0 or more, got -1"},
      {"FixedJoystick", "handleRange", "0", "-1", "must be 0 or more, got -1"},
      {"FixedJoystick", "deadZone", "0", "-0.1", "must be 0 or more, got -0.1"},
      {"DynamicJoystick", "moveThreshold", "0", "-1", "must be 0 or more, got -1"},
      {"UINavigator", "confirmHold", "0", "-0.3", "must be 0 or more, got -0.3"},
  };
  testsupport::ExpectBounds(rows);
}

}  // namespace
