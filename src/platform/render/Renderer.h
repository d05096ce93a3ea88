#pragma once
// Draws the engine's scene into the current GL context in the render phase of every frame:
// the main camera's view of the meshes, the world's look behind them (sky, hills, clouds) when
// the scene has an Environment, outlines, blob shadows, see-through surfaces, trails, lines and
// particles, then world and screen canvases, the diagnostics read-out and any notice.
// Only a window (or a render test) attaches it; headless runs never create one.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/render/DrawList.h"
#include "platform/render/Gl.h"
#include "platform/render/SceneTarget.h"
#include "platform/render/TextLayout.h"
#include "platform/render/UiAtlas.h"
#include "platform/ui/Text.h"
#include "platform/ui/Texture.h"

namespace platform {

class Backdrop;
class Canvas;
class Environment;
class FontAtlas;
class GameObject;
class ShaderProgram;
class SpriteBatch;
class Material;
class Mesh;
class UIModel;
struct SpriteVertex;

class Renderer : public EngineSystem {
 public:
  explicit Renderer(Engine& engine);
  ~Renderer() override;

  // Starts drawing into the current context; `versionLine` starts every shader.
  void Attach(const std::string& versionLine);
  void Detach();
  bool attached() const { return attached_; }

  void Render(Engine& engine) override;
  void OnSceneLoaded(Engine& engine) override;
  void OnObjectDestroyed(GameObject& object) override;
  // Draws the current state again without running a frame (for a screenshot after a close).
  void Draw(Engine& engine);

  // The share of the window's width and height the 3D scene is drawn at, from 0.5 to 1 (values
  // outside are held to it); the scene is then stretched over the window, and the interface is
  // drawn over it at the window's own size.
  static constexpr float kLowestRenderScale = 0.5f;
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  // The pixels the last frame's scene was drawn at.
  glm::ivec2 sceneSize() const { return sceneSize_; }

  // The overlay text drawn in the top left corner; empty for none.
  void SetDiagnostics(std::string text) { diagnostics_ = std::move(text); }
  // A message for the player over everything at the top of the screen (a load that failed);
  // empty for none.
  void SetNotice(std::string text) { notice_ = std::move(text); }

  // The pixels of the frame just drawn, rows top-down, RGBA.
  std::vector<std::uint8_t> ReadPixels() const;
  // Writes the frame just drawn as PNG; false (with a logged error) on failure.
  bool SaveScreenshot(const std::filesystem::path& file) const;

  // CPU time of the last frame's own work (scene walk, sorting, batching, vertex building).
  double lastCpuMilliseconds() const { return cpuMs_; }
  int lastDrawCalls() const { return drawCalls_; }
  // Triangles the last frame handed to GL, every instance of a batch counted: each one is
  // vertex work on the thread that draws, whatever it covers.
  long long lastTriangles() const { return triangles_; }
  const DrawList& drawList() const { return list_; }

  // Where the diagnostics read-out (F3) of `chars` characters lies, in screen pixels from the
  // bottom left.
  static Rect DiagnosticsRect(glm::vec2 screen, std::size_t chars);
  static constexpr float kDiagnosticsSize = 18.0f;
  // Where the notice's lines are laid out, in screen pixels from the bottom left: the box drawn
  // behind them is as tall as they need.
  static Rect NoticeArea(glm::vec2 screen);
  static constexpr float kNoticeSize = 20.0f;

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    TextureRef keep;
  };
  // Uniform locations of a mesh shader variant, looked up once.
  struct MeshUniforms {
    GLint uAmbient = -1;
    GLint uCamPos = -1;
    GLint uColor = -1;
    GLint uExpand = -1;
    GLint uLightColor = -1;
    GLint uLightDir = -1;
    GLint uMode = -1;
    GLint uPixel = -1;
    GLint uScrollSpeed = -1;
    GLint uTex = -1;
    GLint uTexST = -1;
    GLint uTime = -1;
    GLint uViewProj = -1;
    GLint uFillSky = -1;
    GLint uFillGround = -1;
    GLint uFogColor = -1;
    GLint uFog = -1;
    GLint uRim = -1;
    GLint uRimColor = -1;
    GLint uBevel = -1;
    GLint uSurface = -1;
    GLint uPatternScale = -1;
  };
  // Uniform locations of the water shader.
  struct WaterUniforms {
    GLint uCamPos = -1;
    GLint uColor = -1;
    GLint uContacts = -1;
    GLint uDepthTint = -1;
    GLint uLightColor = -1;
    GLint uLightDir = -1;
    GLint uTex = -1;
    GLint uTexST = -1;
    GLint uTime = -1;
    GLint uViewProj = -1;
  };
  struct WaterProgram {
    std::unique_ptr<ShaderProgram> program;
    WaterUniforms u;
  };
  // One variant of the mesh shader: the plain one, or the world's look at a level of detail.
  struct MeshProgram {
    std::unique_ptr<ShaderProgram> program;
    MeshUniforms u;
  };
  static MeshProgram MakeMeshProgram(const std::string& versionLine, const std::string& defines);
  static WaterProgram MakeWaterProgram(const std::string& versionLine, const std::string& defines);
  // A text's glyphs as last laid out; laid out again only when the text or its box changes.
  struct TextCache {
    const FontAtlas* font = nullptr;
    std::string text;
    float size = 0.0f;
    Text::Alignment alignment{};
    bool wrap = false;
    Rect rect{};
    std::vector<GlyphQuad> quads;
  };
  const std::vector<GlyphQuad>& LayoutFor(const Text& text, float size, const Rect& r, const FontAtlas& font);
  GpuMesh& MeshFor(const Mesh& mesh);
  GLuint TextureFor(const TextureRef& texture);
  // An interface image: the texture it is drawn from (most share an atlas page) and where it
  // lies in it (SpriteBatch::SetTexture).
  struct UiTexture {
    GLuint id;
    glm::vec4 uv;
  };
  UiTexture UiTextureFor(const TextureRef& texture);
  GLuint AtlasPage(int page);
  void DrawScene(Engine& engine);
  void SetMaterial(const Material& m, double time);
  // A water surface, piece by piece of the view: each reads only the footprints that reach it.
  void DrawWater(const LateItem& item, double time);
  // The water's program for `count` footprints (none on the flat kind), set up to draw.
  void SetWater(const Material& m, double time, const glm::vec4* contacts, int count);
  // The variant meshes draw with in this frame's look.
  MeshProgram& FrameProgram();
  void SetFrameUniforms(MeshProgram& p, const glm::vec3& lightDir, const glm::vec3& lightColor, float ambient);
  void DrawBatch(const Mesh& mesh, const std::vector<glm::mat4>& models);
  void DrawOutlines();
  void DrawShadows();
  void DrawLate(Engine& engine);
  void DrawTrail(const LateItem& item);
  void DrawLine(const LateItem& item);
  void DrawParticles(const LateItem& item);
  void DrawCanvas(Canvas& canvas, const glm::mat4& mvp, glm::vec2 screen);
  void DrawUiObject(GameObject& o, glm::vec2 screen, float alpha);
  void DrawUiModel(const UIModel& model, const Rect& r, float alpha);
  void DrawDiagnostics(glm::vec2 screen);
  void DrawNotice(glm::vec2 screen);
  void DrawTextBox(const Rect& box, const glm::vec4& background, const std::vector<GlyphQuad>& glyphs,
                   const FontAtlas& font, const glm::vec4& colour);
  void SpriteState(bool depthTest);

  Engine& engine_;
  bool attached_ = false;
  std::string versionLine_;
  MeshProgram plain_;
  // The look's variants by detail: 0 for quality 0, 1 above.
  MeshProgram look_[2];
  MeshProgram* current_ = nullptr;
  // The look of this frame, or null for plain drawing.
  const Environment* env_ = nullptr;
  int detail_ = 0;
  std::unique_ptr<ShaderProgram> spriteShader_;
  // The flat water, then the full one for each of kWaterContactSteps.
  static constexpr std::array<int, 4> kWaterContactSteps = {0, 2, 4, 8};
  std::array<WaterProgram, 1 + kWaterContactSteps.size()> waterPrograms_;
  std::unique_ptr<Backdrop> backdrop_;
  std::unique_ptr<SpriteBatch> sprites_;
  GLuint instanceBuffer_ = 0;
  // The full water's noise reads: no smaller copies (the shader fades the noise where they would
  // have smoothed it).
  GLuint waterSampler_ = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes_;
  std::unordered_map<const Texture*, GpuTexture> textures_;
  UiAtlas atlas_;
  std::vector<GLuint> atlasPages_;
  DrawList list_;
  std::vector<Canvas*> canvases_;
  TextureRef white_, soft_, water_, waterfall_;
  // Patterns of palette tops, by Environment::Pattern.
  TextureRef patterns_[5];
  std::unordered_map<const Text*, TextCache> texts_;
  std::vector<glm::vec3> points_;
  std::vector<float> ages_;
  glm::mat4 viewProj_{1.0f};
  glm::vec3 eye_{0.0f};
  glm::vec3 camRight_{1, 0, 0};
  glm::vec3 camUp_{0, 1, 0};
  glm::vec3 lightDir_{0, -1, 0};
  glm::vec3 lightColor_{1.0f};
  // The screen canvas being drawn: its transform and scale (0 while a world canvas draws).
  glm::mat4 canvasMvp_{1.0f};
  float canvasScale_ = 0.0f;
  glm::vec2 canvasOrigin_{0.0f};  // screen pixels at the canvas's origin
  std::vector<glm::mat4> modelList_;
  glm::ivec2 viewport_{0, 0};
  float renderScale_ = 1.0f;
  glm::ivec2 sceneSize_{0, 0};
  SceneTarget sceneTarget_;
  std::string diagnostics_;
  std::string notice_;
  double cpuMs_ = 0.0;
  int drawCalls_ = 0;
  long long triangles_ = 0;
};

}  // namespace platform
