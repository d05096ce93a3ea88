// All 29 skins side by side in a real window (under xvfb-run), each at the size the character
// has on screen in a level (seen from the level camera's distance, through its lens, under its
// sun and sky, with the character's outline), facing three quarters towards the camera and then
// side on as it runs. Every two skins must be told apart at that size: the crops round them
// differ, on average over the crop, by at least kLeastDifference levels of 255 per channel.
// TC_RENDER_TEST_SHOTS names a folder to keep the picture in.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "player/SkinAssigner.h"
#include "support/EngineFixture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kColumns = 6;
// As in the level scene: the camera 77 units from the character, a 30 degree lens, a body 2 across.
constexpr float kDistance = 77.0f;
constexpr float kSpacing = 3.4f;
constexpr int kCrop = 24;  // half the side of a crop, in pixels
// Two copies of one skin differ by 0; the closest two shipped skins by about 15.
constexpr double kLeastDifference = 12.0;

class SkinsScreenshotTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "needs the X display of xvfb-run";
    window_ = std::make_unique<platform::GlWindow>(platform::WindowSettings{"skins", kWidth, kHeight, false, false});
    engine().SetScreenSize(kWidth, kHeight);
    engine().System<platform::Renderer>().Attach(window_->shaderVersion());
  }
  void TearDown() override {
    if (window_) engine().System<platform::Renderer>().Detach();
  }

  // The shipped skins, from the start-up scene's skin holder, in a grid facing `yaw`.
  std::vector<glm::vec3> Lineup(float yaw) {
    engine().LoadSceneNow(0);
    const game::SkinAssigner& skins = *game::SkinAssigner::GetInstance();
    meshes_ = skins.meshes;
    LoadSceneText(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, 77], "rotation": [0, 180, 0],
       "components": [{"type": "Camera", "fieldOfView": 30, "backgroundColor": [0.3, 0.65, 0.95, 1]}]},
      {"name": "Sun", "rotation": [45, 155, 0], "components": [{"type": "Light", "color": [1, 0.96, 0.88, 1], "intensity": 1.1}]}]})");
    std::vector<glm::vec3> at;
    const int rows = (static_cast<int>(meshes_.size()) + kColumns - 1) / kColumns;
    for (std::size_t i = 0; i < meshes_.size(); ++i) {
      const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
      const glm::vec3 p(-(col - (kColumns - 1) * 0.5f) * kSpacing, -(row - (rows - 1) * 0.5f) * kSpacing, 0.0f);
      platform::GameObject& o = engine().CreateObject("Skin" + std::to_string(i));
      o.transform().SetPosition(p);
      o.transform().SetEulerAngles({0.0f, yaw, 0.0f});
      o.transform().SetLocalScale(glm::vec3(2.0f));
      o.AddComponent<platform::MeshFilter>().mesh = meshes_[i];
      o.AddComponent<platform::MeshRenderer>().SetMaterial(platform::Material::Load("materials/Player.json"));
      auto& outline = o.AddComponent<platform::Outline>();
      outline.mode = platform::Outline::Mode::OutlineAndSilhouette;
      outline.outlineColor = {0.145f, 0.0784f, 0.2078f, 1.0f};
      outline.outlineWidth = 2.5f;
      at.push_back(p);
    }
    Step(2);
    return at;
  }

  std::vector<std::uint8_t> Crop(const std::vector<std::uint8_t>& px, const glm::vec3& world) {
    const glm::vec3 s = platform::Camera::main(engine())->WorldToScreenPoint(world);
    const int cx = static_cast<int>(s.x), cy = kHeight - 1 - static_cast<int>(s.y);
    std::vector<std::uint8_t> out;
    for (int y = cy - kCrop; y < cy + kCrop; ++y) {
      for (int x = cx - kCrop; x < cx + kCrop; ++x) {
        for (int c = 0; c < 3; ++c) out.push_back(px[(static_cast<std::size_t>(y) * kWidth + x) * 4 + c]);
      }
    }
    return out;
  }
  static double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return sum / static_cast<double>(a.size());
  }

  std::unique_ptr<platform::GlWindow> window_;
  std::vector<platform::MeshRef> meshes_;
};

TEST_F(SkinsScreenshotTest, EveryTwoSkinsAreToldApartAtTheCharactersSize) {
  for (const float yaw : {30.0f, 90.0f}) {
    SCOPED_TRACE(testing::Message() << "turned " << yaw);
    const std::vector<glm::vec3> at = Lineup(yaw);
    ASSERT_EQ(at.size(), 29u);
    platform::Renderer& renderer = engine().System<platform::Renderer>();
    const std::vector<std::uint8_t> px = renderer.ReadPixels();
    if (const char* dir = std::getenv("TC_RENDER_TEST_SHOTS")) {
      renderer.SaveScreenshot(std::filesystem::path(dir) / ("skins_" + std::to_string(static_cast<int>(yaw)) + ".png"));
    }
    std::vector<std::vector<std::uint8_t>> crops;
    for (const glm::vec3& p : at) crops.push_back(Crop(px, p));
    // Each skin shows: its crop is not the bare sky.
    const std::vector<std::uint8_t> sky = Crop(px, {0.0f, 14.0f, 0.0f});
    double closest = 1e9;
    std::string pair;
    for (std::size_t i = 0; i < crops.size(); ++i) {
      EXPECT_GT(Difference(crops[i], sky), 20.0) << "skin " << i << " is missing";
      for (std::size_t j = i + 1; j < crops.size(); ++j) {
        const double d = Difference(crops[i], crops[j]);
        EXPECT_GE(d, kLeastDifference) << meshes_[i]->name() << " and " << meshes_[j]->name() << " look alike";
        if (d < closest) {
          closest = d;
          pair = meshes_[i]->name() + " and " + meshes_[j]->name();
        }
      }
    }
    RecordProperty("closest_" + std::to_string(static_cast<int>(yaw)), pair + ": " + std::to_string(closest));
  }
}

}  // namespace
