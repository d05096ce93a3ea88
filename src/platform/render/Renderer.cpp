#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Backdrop.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/SpriteBatch.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/UIModel.h"
#include "platform/scene/Euler.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIGroupAlpha.h"
#include "platform/ui/UIRect.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The colour property SetWater looks for; a material without it gets kDefaultWater.
constexpr const char* kWaterColor = "WaterColor";
constexpr const char* kScrollTexture = "scrollTexture";
constexpr float kUnusableAlpha = 0.45f;
// Stencil bits of the outline pass: the outlined object's whole area, and where it shows itself.
constexpr GLuint kAreaBit = 0x01;
// A bit of its own, so the silhouette pass can write one bit under a stencil mask and leave the
// other as it was.
constexpr GLuint kShowsBit = 0x02;
const glm::vec4 kDefaultWater{0.25f, 0.6f, 0.95f, 0.8f};

// The number goes to the mesh shader as uMode, so both sides must agree on it. Mode 5, the flat
// outline colour, is not listed because the outline code sets it directly. A name not listed gives
// 0.
int ShaderMode(const std::string& shader) {
  if (shader == "unlit" || shader == "particle") return 1;
  if (shader == "cutout") return 2;
  if (shader == "water" || shader == "waterFlat") return 3;
  if (shader == "scroll") return 4;
  return 0;
}

// Decides blending and depth writes in DrawLate. The split differs from ShaderMode's: "unlit" and
// "particle" share mode 1, yet only "particle" blends.
bool Blends(const std::string& shader) {
  return shader == "transparent" || shader == "water" || shader == "waterFlat" || shader == "scroll" || shader == "particle";
}

bool IsFont(const Texture& t) { return t.name().rfind("font:", 0) == 0; }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The look's defaults where a material says nothing: a faint rim on everything, a rounded rim
// of a quarter unit on palette pieces; one pattern tile every eight units.
constexpr float kDefaultRim = 0.12f;
constexpr float kDefaultBevel = 0.25f;
constexpr float kPatternScale = 1.0f / 8.0f;

glm::vec3 Rgb(const glm::vec4& c) { return glm::vec3(c); }

}  // namespace

Renderer::Renderer(Engine& engine) : engine_(engine) {}

// Detach deletes GL objects, so the GL context must still be current when the renderer is
// destroyed.
Renderer::~Renderer() { Detach(); }

// The full water, or with FLAT the plain surface of the simplest graphics setting: a program each,
// as the software rasteriser would run both kinds for every pixel of one that branches.
Renderer::WaterProgram Renderer::MakeWaterProgram(const std::string& versionLine, const std::string& defines) {
  WaterProgram p;
  p.program = std::make_unique<ShaderProgram>(versionLine, defines, ShaderSources::MeshVertex(), ShaderSources::WaterFragment());
  ShaderProgram& w = *p.program;
  WaterUniforms& u = p.u;
  // Locations are looked up once here, so SetWater can set its uniforms without searching by name
  // on each draw.
  u.uCamPos = w.Uniform("uCamPos");
  u.uColor = w.Uniform("uColor");
  u.uContacts = w.Uniform("uContacts");
  u.uDepthTint = w.Uniform("uDepthTint");
  u.uLightColor = w.Uniform("uLightColor");
  u.uLightDir = w.Uniform("uLightDir");
  u.uTex = w.Uniform("uTex");
  u.uTexST = w.Uniform("uTexST");
  u.uTime = w.Uniform("uTime");
  u.uViewProj = w.Uniform("uViewProj");
  return p;
}

Renderer::MeshProgram Renderer::MakeMeshProgram(const std::string& versionLine, const std::string& defines) {
  // The variants built here share one set of uniforms, so SetMaterial and DrawOutlines can drive
  // whichever one FrameProgram returns.
  MeshProgram p;
  p.program = std::make_unique<ShaderProgram>(versionLine, defines, ShaderSources::MeshVertex(), ShaderSources::MeshFragment());
  ShaderProgram& m = *p.program;
  MeshUniforms& u = p.u;
  u.uAmbient = m.Uniform("uAmbient");
  u.uCamPos = m.Uniform("uCamPos");
  u.uColor = m.Uniform("uColor");
  u.uExpand = m.Uniform("uExpand");
  u.uLightColor = m.Uniform("uLightColor");
  u.uLightDir = m.Uniform("uLightDir");
  u.uMode = m.Uniform("uMode");
  u.uPixel = m.Uniform("uPixel");
  u.uScrollSpeed = m.Uniform("uScrollSpeed");
  u.uTex = m.Uniform("uTex");
  u.uTexST = m.Uniform("uTexST");
  u.uTime = m.Uniform("uTime");
  u.uViewProj = m.Uniform("uViewProj");
  u.uFillSky = m.Uniform("uFillSky");
  u.uFillGround = m.Uniform("uFillGround");
  u.uFogColor = m.Uniform("uFogColor");
  u.uFog = m.Uniform("uFog");
  u.uRim = m.Uniform("uRim");
  u.uRimColor = m.Uniform("uRimColor");
  u.uBevel = m.Uniform("uBevel");
  u.uSurface = m.Uniform("uSurface");
  u.uPatternScale = m.Uniform("uPatternScale");
  return p;
}

void Renderer::Attach(const std::string& versionLine) {
  if (attached_) return;
  versionLine_ = versionLine;
  plain_ = MakeMeshProgram(versionLine, "");
  look_[0] = MakeMeshProgram(versionLine, "#define NORIM 1\n");
  look_[1] = MakeMeshProgram(versionLine, "#define LOOK 1\n#define FOG 1\n#define RIM 1\n");
  spriteShader_ = std::make_unique<ShaderProgram>(versionLine, ShaderSources::SpriteVertex(), ShaderSources::SpriteFragment());
  waterPrograms_[0] = MakeWaterProgram(versionLine, "#define FLAT 1\n");
  // The full water reads the footprints of what stands in it for every pixel: a variant for each
  // few, so open water and a surface with a platform or two in it do not pay for eight.
  for (std::size_t i = 0; i < kWaterContactSteps.size(); ++i) {
    waterPrograms_[i + 1] = MakeWaterProgram(versionLine, "#define CONTACTS " + std::to_string(kWaterContactSteps[i]) + "\n");
  }
  backdrop_ = std::make_unique<Backdrop>(versionLine);
  sprites_ = std::make_unique<SpriteBatch>();
  gl::GenBuffers(1, &instanceBuffer_);
  gl::GenSamplers(1, &waterSampler_);
  gl::SamplerParameteri(waterSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::SamplerParameteri(waterSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::SamplerParameteri(waterSampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl::SamplerParameteri(waterSampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  white_ = Texture::Load("white");
  soft_ = Texture::Load("soft");
  water_ = Texture::Load("water");
  waterfall_ = Texture::Load("waterfall");
  const char* patterns[] = {"white", "grass", "stone", "ice", "slate"};
  for (int i = 0; i < 5; ++i) patterns_[i] = Texture::Load(patterns[i]);
  attached_ = true;
  // Textures of a scene already loaded go up now rather than at their first draw.
  OnSceneLoaded(engine_);
}

void Renderer::Detach() {
  if (!attached_ || !gl::Loaded()) return;
  for (auto& [mesh, g] : meshes_) {
    gl::DeleteVertexArrays(1, &g.vao);
    gl::DeleteBuffers(1, &g.vbo);
    gl::DeleteBuffers(1, &g.ibo);
  }
  for (auto& [tex, g] : textures_) gl::DeleteTextures(1, &g.id);
  for (GLuint page : atlasPages_) gl::DeleteTextures(1, &page);
  meshes_.clear();
  textures_.clear();
  atlasPages_.clear();
  atlas_.Clear();
  gl::DeleteBuffers(1, &instanceBuffer_);
  gl::DeleteSamplers(1, &waterSampler_);
  sceneTarget_.Release();
  sprites_.reset();
  backdrop_.reset();
  plain_ = {};
  for (MeshProgram& p : look_) p = {};
  current_ = nullptr;
  spriteShader_.reset();
  for (WaterProgram& p : waterPrograms_) p = {};
  attached_ = false;
}

Renderer::GpuMesh& Renderer::MeshFor(const Mesh& mesh) {
  // Keyed by the mesh's address: the first request uploads the data, later ones get the same
  // vertex array back.
  auto it = meshes_.find(&mesh);
  if (it != meshes_.end()) return it->second;
  GpuMesh g;
  gl::GenVertexArrays(1, &g.vao);
  gl::GenBuffers(1, &g.vbo);
  gl::GenBuffers(1, &g.ibo);
  gl::BindVertexArray(g.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, g.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex)), mesh.vertices().data(),
                 GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // Locations 0, 1, 2 and 7 carry the vertex's own data; 3 to 6 are taken by the instance matrix
  // below.
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  gl::EnableVertexAttribArray(7);
  gl::VertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  // One model matrix per instance, from the shared instance buffer.
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // A mat4 attribute fills four locations, one column each and 16 bytes apart: k = 2 is location 5
  // at offset 32. Divisor 1 steps once per instance instead of once per vertex. The vertex array
  // remembers the buffer, so DrawBatch only has to refill it.
  for (GLuint k = 0; k < 4; ++k) {
    gl::EnableVertexAttribArray(3 + k);
    gl::VertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4), reinterpret_cast<void*>(sizeof(glm::vec4) * k));
    gl::VertexAttribDivisor(3 + k, 1);
  }
  // The vertex array records this binding, so it has to be made while the array is bound; binding
  // the array in DrawBatch then brings the indices back too.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
  g.count = static_cast<GLsizei>(mesh.indices().size());
  gl::BindVertexArray(0);
  return meshes_[&mesh] = g;
}

GLuint Renderer::TextureFor(const TextureRef& texture) {
  const TextureRef& t = texture ? texture : white_;
  GpuTexture& g = textures_[t.get()];
  if (g.id != 0 && g.version == t->version()) return g.id;
  if (g.id == 0) gl::GenTextures(1, &g.id);
  g.version = t->version();
  g.keep = t;
  gl::BindTexture(GL_TEXTURE_2D, g.id);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Our pixels are stored top row first; GL's first row is the bottom one.
  std::vector<std::uint8_t> flipped(t->pixels().size());
  const std::size_t row = static_cast<std::size_t>(t->width()) * 4;
  for (int y = 0; y < t->height(); ++y) {
    std::copy_n(t->pixels().data() + static_cast<std::size_t>(y) * row, row,
                flipped.data() + static_cast<std::size_t>(t->height() - 1 - y) * row);
  }
  const bool font = IsFont(*t);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, font ? t->pixels().data() : flipped.data());
  gl::GenerateMipmap(GL_TEXTURE_2D);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, font ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, font ? GL_CLAMP_TO_EDGE : GL_REPEAT);
  return g.id;
}

Renderer::UiTexture Renderer::UiTextureFor(const TextureRef& texture) {
  const TextureRef& t = texture ? texture : white_;
  // A font's pixels are stored in GL's row order, and its own texture is the size of a page.
  if (IsFont(*t)) return {TextureFor(t), SpriteBatch::kWholeImage};
  const UiAtlas::Region& r = atlas_.Place(t);
  if (r.page < 0) return {TextureFor(t), SpriteBatch::kWholeImage};
  return {AtlasPage(r.page), r.uv};
}

// The page's texture, brought up to date with what was packed into it since its last use.
GLuint Renderer::AtlasPage(int page) {
  const auto index = static_cast<std::size_t>(page);
  UiAtlas::Page& p = atlas_.pages()[index];
  if (atlasPages_.size() <= index) atlasPages_.resize(index + 1, 0);
  if (atlasPages_[index] == 0) {
    gl::ActiveTexture(GL_TEXTURE0);
    gl::GenTextures(1, &atlasPages_[index]);
    gl::BindTexture(GL_TEXTURE_2D, atlasPages_[index]);
    for (int l = 0; l < UiAtlas::kLevels; ++l) {
      gl::TexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, UiAtlas::LevelSize(l), UiAtlas::LevelSize(l), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  const GLuint id = atlasPages_[index];
  bool bound = false;
  for (int l = 0; l < UiAtlas::kLevels; ++l) {
    glm::ivec4& c = p.changed[static_cast<std::size_t>(l)];
    if (c.x >= c.z || c.y >= c.w) continue;
    if (!bound) {
      gl::ActiveTexture(GL_TEXTURE0);
      gl::BindTexture(GL_TEXTURE_2D, id);
      gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
      bound = true;
    }
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, UiAtlas::LevelSize(l));
    gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, c.x);
    gl::PixelStorei(GL_UNPACK_SKIP_ROWS, c.y);
    gl::TexSubImage2D(GL_TEXTURE_2D, l, c.x, c.y, c.z - c.x, c.w - c.y, GL_RGBA, GL_UNSIGNED_BYTE,
                      p.levels[static_cast<std::size_t>(l)].data());
    c = glm::ivec4(0);
  }
  if (bound) {
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gl::PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  }
  return id;
}

void Renderer::SetRenderScale(float scale) {
  renderScale_ = std::isfinite(scale) ? std::clamp(scale, kLowestRenderScale, 1.0f) : 1.0f;
}

void Renderer::Render(Engine& engine) {
  if (attached_) Draw(engine);
}

void Renderer::Draw(Engine& engine) {
  drawCalls_ = 0;
  triangles_ = 0;
  // The sprite batch's calls (backdrop, shadows, effects, interface) are counted as it makes them.
  const int spriteCalls = sprites_->drawCalls();
  const long long spriteTriangles = sprites_->triangles();
  viewport_ = {engine.screenWidth(), engine.screenHeight()};
  sceneSize_ = glm::max(glm::ivec2(glm::round(glm::vec2(viewport_) * renderScale_)), glm::ivec2(1));
  const bool offscreen = sceneSize_ != viewport_ && sceneTarget_.Bind(sceneSize_);
  if (!offscreen) sceneSize_ = viewport_;
  gl::Viewport(0, 0, sceneSize_.x, sceneSize_.y);
  gl::DepthMask(GL_TRUE);
  gl::StencilMask(0xFF);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  DrawScene(engine);
  if (offscreen) {
    sceneTarget_.ShowIn(viewport_);
    gl::Viewport(0, 0, viewport_.x, viewport_.y);
  }
  const glm::vec2 screen(viewport_);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  const auto uiStart = Clock::now();
  double uiCpu = 0.0;
  Canvas::All(engine, canvases_);
  for (Canvas* c : canvases_) {
    if (c->renderMode != Canvas::RenderMode::Screen) continue;
    const float s = c->ScaleFactor(screen);
    const glm::vec2 origin = c->ScreenOrigin(screen);
    const glm::mat4 mvp = glm::ortho(0.0f, screen.x, 0.0f, screen.y) * glm::translate(glm::mat4(1.0f), glm::vec3(origin, 0.0f)) *
                          glm::scale(glm::mat4(1.0f), glm::vec3(s, s, 1.0f));
    DrawCanvas(*c, mvp, screen);
  }
  sprites_->Flush();
  uiCpu += Seconds(Clock::now() - uiStart);
  DrawDiagnostics(screen);
  DrawNotice(screen);
  drawCalls_ += sprites_->drawCalls() - spriteCalls;
  triangles_ += sprites_->triangles() - spriteTriangles;
  cpuMs_ += uiCpu * 1000.0;
}

void Renderer::DrawScene(Engine& engine) {
  Camera* camera = Camera::main(engine);
  if (!camera) camera = engine.FindObjectOfType<Camera>();
  env_ = Environment::Active(engine);
  // Under a look the screen starts as its sky; the camera's own colour is what a scene without
  // one shows.
  const glm::vec4 bg = env_ ? Backdrop::ClearColor(*env_) : camera ? camera->backgroundColor : glm::vec4(0.1f, 0.1f, 0.12f, 1.0f);
  gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
  gl::ClearDepthf(1.0f);
  gl::ClearStencil(0);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  cpuMs_ = 0.0;
  if (!camera) return;

  const auto start = Clock::now();
  list_.Build(engine, *camera, sceneSize_.y);
  cpuMs_ = Seconds(Clock::now() - start) * 1000.0;
  viewProj_ = camera->ViewProjection();
  eye_ = camera->transform().position();
  camRight_ = camera->transform().right();
  camUp_ = camera->transform().up();

  const Light* sun = Light::Sun(engine);
  const glm::vec3 lightDir = sun ? glm::normalize(sun->direction()) : glm::normalize(glm::vec3(0.3f, -1.0f, 0.45f));
  const glm::vec3 lightColor = sun ? glm::vec3(sun->color) * sun->intensity : glm::vec3(1.0f);
  const float ambient = sun ? sun->ambient : 0.45f;
  lightDir_ = lightDir;
  lightColor_ = lightColor;
  detail_ = env_ && env_->quality > 0 ? 1 : 0;
  SetFrameUniforms(plain_, lightDir, lightColor, ambient);
  if (env_) SetFrameUniforms(look_[detail_], lightDir, lightColor, ambient);
  current_ = nullptr;

  // Triangles wind clockwise seen from the front in our left-handed world.
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::FrontFace(GL_CW);
  gl::CullFace(GL_BACK);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_TRUE);
  const double time = engine.time().time;
  for (const MeshBatch& b : list_.opaque) {
    if (b.marksStencil) {
      gl::Enable(GL_STENCIL_TEST);
      if (b.marksShows) {
        // Drawn after everything else opaque, so what passes the depth test shows; its hidden
        // parts join the area when the silhouette fills them.
        gl::StencilFunc(GL_ALWAYS, kAreaBit | kShowsBit, 0xFF);
        gl::StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      } else {
        // Hidden parts count too, so the outline pass knows the object's whole area.
        gl::StencilFunc(GL_ALWAYS, kAreaBit, 0xFF);
        gl::StencilOp(GL_KEEP, GL_REPLACE, GL_REPLACE);
      }
    }
    SetMaterial(*b.material, time);
    DrawBatch(*b.mesh, b.models);
    if (b.marksStencil) gl::Disable(GL_STENCIL_TEST);
  }
  // At its plainest the look is the sky's flat colour the screen was cleared to.
  if (env_ && detail_ > 0) {
    backdrop_->Draw(*env_, *camera, time, *sprites_);
    current_ = nullptr;
  }
  DrawOutlines();
  DrawShadows();
  DrawLate(engine);
}

void Renderer::SetFrameUniforms(MeshProgram& p, const glm::vec3& lightDir, const glm::vec3& lightColor, float ambient) {
  const MeshUniforms& u = p.u;
  p.program->Use();
  gl::UniformMatrix4fv(u.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
  gl::Uniform3f(u.uLightDir, lightDir.x, lightDir.y, lightDir.z);
  gl::Uniform3f(u.uLightColor, lightColor.x, lightColor.y, lightColor.z);
  gl::Uniform1f(u.uAmbient, ambient);
  gl::Uniform3f(u.uCamPos, eye_.x, eye_.y, eye_.z);
  // No push along the normals for ordinary drawing; the outline passes raise this and must set it
  // back to 0.
  gl::Uniform1f(u.uExpand, 0.0f);
  gl::Uniform1i(u.uTex, 0);
  // What follows reads the environment and is meant for the look programs, so the plain one stops
  // here.
  if (!env_ || &p == &plain_) return;
  const Environment& e = *env_;
  // The fill from above is the zone's sky, from below its ground, so shade keeps the zone's hue.
  const glm::vec3 sky = glm::mix(Rgb(e.skyHorizon), Rgb(e.skyTop), 0.3f);
  const glm::vec3 ground = glm::mix(Rgb(e.paletteSide), Rgb(e.skyHorizon), 0.5f) * 0.9f;
  gl::Uniform3f(u.uFillSky, sky.x, sky.y, sky.z);
  gl::Uniform3f(u.uFillGround, ground.x, ground.y, ground.z);
  // At least a thousandth, so that equal start and end do not divide by zero. Fog from 20 to 60 is
  // sent as the start 20 and the factor 1/40 = 0.025, which spares the shader a division.
  const float range = std::max(e.fogEnd - e.fogStart, 1e-3f);
  gl::Uniform3f(u.uFogColor, e.fogColor.r, e.fogColor.g, e.fogColor.b);
  gl::Uniform3f(u.uFog, e.fogStart, 1.0f / range, std::clamp(e.fogColor.a, 0.0f, 1.0f));
  const glm::vec3 rim = glm::mix(Rgb(e.skyHorizon), glm::vec3(1.0f), 0.5f);
  gl::Uniform3f(u.uRimColor, rim.x, rim.y, rim.z);
  gl::Uniform1f(u.uPatternScale, kPatternScale);
}

// The choice hangs on env_ alone, which is why DrawUiModel can turn the look off by clearing env_
// while it draws.
Renderer::MeshProgram& Renderer::FrameProgram() { return env_ ? look_[detail_] : plain_; }


void Renderer::SetMaterial(const Material& m, double time) {
  MeshProgram& p = FrameProgram();
  // The bind is skipped while the program stays the same. This holds only if code that binds
  // another program resets current_; a stale value would send the uniforms below to the wrong
  // program.
  if (current_ != &p) {
    p.program->Use();
    current_ = &p;
  }
  const MeshUniforms& u = p.u;
  const int mode = ShaderMode(m.shader);
  gl::Uniform1i(u.uMode, mode);
  glm::vec4 color = m.GetColor();
  std::string texProperty = Material::kMainTex;
  TextureRef tex = m.mainTexture();
  // A scroll material takes its texture, offset and scale from a property of its own, and without
  // a texture there it falls back to the built-in waterfall.
  if (mode == 4) {
    texProperty = kScrollTexture;
    tex = m.GetTexture(kScrollTexture);
    if (!tex) tex = waterfall_;
  }
  // Palette pieces take their colour from the environment, but keep the material's alpha.
  if (env_ && m.palette != Material::Palette::None) {
    const glm::vec4& c = m.palette == Material::Palette::Top ? env_->paletteTop : env_->paletteSide;
    color = glm::vec4(Rgb(c), color.a);
  }
  gl::Uniform4f(u.uColor, color.r, color.g, color.b, color.a);
  const glm::vec2 off = m.GetTextureOffset(texProperty);
  const glm::vec2 sc = m.GetTextureScale(texProperty);
  gl::Uniform4f(u.uTexST, off.x, off.y, sc.x, sc.y);
  // Wrapped at 1000 seconds while still a double, because a float loses its fine steps as it grows
  // and the motion would begin to stutter.
  gl::Uniform1f(u.uTime, static_cast<float>(std::fmod(time, 1000.0)));
  gl::Uniform1f(u.uScrollSpeed, m.GetFloat("scrollSpeed", 0.5f));
  if (env_) {
    gl::Uniform1f(u.uRim, m.GetFloat("rim", kDefaultRim));
    const bool surface = m.palette != Material::Palette::None;
    gl::Uniform1f(u.uSurface, surface ? 1.0f : 0.0f);
    if (surface) {
      gl::Uniform1f(u.uBevel, std::max(m.GetFloat("bevel", kDefaultBevel), 1e-3f));
      // The zone's pattern stands for the piece's own texture; below quality 1 there is none.
      const int pattern = detail_ > 0 ? std::clamp(static_cast<int>(env_->pattern), 0, 4) : 0;
      tex = patterns_[pattern];
    }
  }
  // The unit is chosen before TextureFor runs, as an upload in there binds to the active unit. A
  // cached texture comes back without being bound, so the bind below is needed in both cases.
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, TextureFor(tex));
}

void Renderer::DrawWater(const LateItem& item, double time) {
  const Material& m = *item.mesh.material;
  if (m.shader == "waterFlat" || item.pieceCount == 0) {
    SetWater(m, time, list_.contacts.data() + item.contactFirst, item.contactCount);
    DrawBatch(*item.mesh.mesh, item.mesh.models);
    return;
  }
  gl::Enable(GL_SCISSOR_TEST);
  const glm::vec2 size(sceneSize_);
  std::array<glm::vec4, DrawList::kMaxWaterContacts> reaching;
  for (int i = 0; i < item.pieceCount; ++i) {
    const WaterPiece& piece = list_.waterPieces[static_cast<std::size_t>(item.pieceFirst + i)];
    const glm::ivec4 px(glm::round(piece.rect * glm::vec4(size, size)));
    if (px.z <= px.x || px.w <= px.y) continue;
    int count = 0;
    for (int k = 0; k < item.contactCount; ++k) {
      if (!(piece.contacts & (1u << k))) continue;
      reaching[static_cast<std::size_t>(count++)] = list_.contacts[static_cast<std::size_t>(item.contactFirst + k)];
    }
    gl::Scissor(px.x, px.y, px.z - px.x, px.w - px.y);
    SetWater(m, time, reaching.data(), count);
    DrawBatch(*item.mesh.mesh, item.mesh.models);
  }
  gl::Disable(GL_SCISSOR_TEST);
}

void Renderer::SetWater(const Material& m, double time, const glm::vec4* contacts, int count) {
  // The fewest footprints that hold these.
  std::size_t step = 0;
  while (step + 1 < kWaterContactSteps.size() && kWaterContactSteps[step] < count) ++step;
  const bool flat = m.shader == "waterFlat";
  const WaterProgram& p = waterPrograms_[flat ? 0 : step + 1];
  p.program->Use();
  current_ = nullptr;
  const WaterUniforms& u = p.u;
  gl::UniformMatrix4fv(u.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
  gl::Uniform3f(u.uCamPos, eye_.x, eye_.y, eye_.z);
  gl::Uniform3f(u.uLightDir, lightDir_.x, lightDir_.y, lightDir_.z);
  gl::Uniform3f(u.uLightColor, lightColor_.x, lightColor_.y, lightColor_.z);
  const glm::vec4 color = m.HasColor(kWaterColor) ? m.GetColor(kWaterColor) : kDefaultWater;
  gl::Uniform4f(u.uColor, color.r, color.g, color.b, color.a);
  const glm::vec2 off = m.GetTextureOffset(Material::kMainTex);
  const glm::vec2 sc = m.GetTextureScale(Material::kMainTex);
  gl::Uniform4f(u.uTexST, off.x, off.y, sc.x, sc.y);
  gl::Uniform1f(u.uTime, static_cast<float>(std::fmod(time, 1000.0)));
  gl::Uniform1f(u.uDepthTint, m.GetFloat("depthTint", 1.0f));
  // The shader reads every entry of its variant; the unused ones lie far away.
  const int read = flat ? 0 : kWaterContactSteps[step];
  if (read > 0) {
    std::array<glm::vec4, DrawList::kMaxWaterContacts> uploaded;
    uploaded.fill(glm::vec4(1e9f, 1e9f, 0.0f, 0.0f));
    std::copy_n(contacts, std::min(count, read), uploaded.begin());
    gl::Uniform4fv(u.uContacts, read, glm::value_ptr(uploaded.front()));
  }
  gl::Uniform1i(u.uTex, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, TextureFor(m.mainTexture() ? m.mainTexture() : water_));
  if (!flat) gl::BindSampler(0, waterSampler_);
}

void Renderer::DrawBatch(const Mesh& mesh, const std::vector<glm::mat4>& models) {
  if (models.empty()) return;
  GpuMesh& g = MeshFor(mesh);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(), GL_STREAM_DRAW);
  gl::BindVertexArray(g.vao);
  gl::DrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(models.size()));
  gl::BindVertexArray(0);
  ++drawCalls_;
  triangles_ += static_cast<long long>(g.count / 3) * static_cast<long long>(models.size());
}

// Outlines: the object's whole area is marked in the stencil (opaque objects mark it while
// they draw); hidden parts may show as a flat silhouette; a hull pushed out along the normals
// draws the rim around the marked pixels.
void Renderer::DrawOutlines() {
  if (list_.outlines.empty()) return;
  // Outlines draw flat with the frame's own variant: another mesh program here costs the
  // software rasteriser several milliseconds a frame, measured.
  MeshProgram& op = FrameProgram();
  op.program->Use();
  current_ = &op;
  const MeshUniforms& mesh = op.u;
  // Mode 5 fills with uColor alone. Since this skips SetMaterial, the uniforms it would set keep
  // their last values.
  gl::Uniform1i(mesh.uMode, 5);
  // Clip space is 2 units across, so 2 / width is one pixel; the factor height / 720 keeps the
  // rim's share of the picture the same. On a screen of 1920x1080 the factor is 1.5, so an outline
  // width of 2 covers 3 pixels.
  const float perPixel = static_cast<float>(viewport_.y) / 720.0f;
  gl::Uniform2f(mesh.uPixel, 2.0f / std::max(1, viewport_.x) * perPixel,
                2.0f / std::max(1, viewport_.y) * perPixel);
  gl::Enable(GL_STENCIL_TEST);
  // Depth is tested but not written, so neither hull nor silhouette hides anything drawn later.
  gl::DepthMask(GL_FALSE);
  for (const OutlineBatch& b : list_.outlines) {
    using M = Outline::Mode;
    gl::Uniform4f(mesh.uColor, b.color.r, b.color.g, b.color.b, b.color.a);
    gl::Uniform1f(mesh.uExpand, 0.0f);
    gl::CullFace(GL_BACK);
    // A batch the opaque pass did not mark is marked here, without colour and at any depth, so
    // that its hidden parts count in the area as well. The reference value 1 is kAreaBit.
    if (!b.premarked) {
      gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      gl::DepthFunc(GL_ALWAYS);
      gl::StencilFunc(GL_ALWAYS, 1, 0xFF);
      gl::StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      DrawBatch(*b.mesh, b.models);
      gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    // The silhouette's fill and the outline's hull draw the coarse shape: they show only its
    // outer edge, and for the software rasteriser each triangle is a good part of the frame's own
    // work. Where the object shows is marked with the shape as drawn: the coarse one lies a
    // little inside it, and would leave its own pixels unmarked.
    const Mesh& flat = b.mesh->flatShape();
    if (b.mode == M::OutlineAndSilhouette || b.mode == M::SilhouetteOnly) {
      // Where any part of the object shows, its own front parts hide its inner ones (eyes set
      // into a body): those pixels are marked first (by the opaque pass itself, which drew the
      // object last), and only what other things hide is filled, which joins the object's area.
      if (!b.premarked) {
        gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Only the "shows" bit can be written now, so the area marked before stays as it is.
        gl::StencilMask(kShowsBit);
        gl::StencilFunc(GL_ALWAYS, kShowsBit, kShowsBit);
        gl::StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        gl::DepthFunc(GL_LEQUAL);
        DrawBatch(*b.mesh, b.models);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      }
      gl::StencilMask(kAreaBit);
      // Only the "shows" bit is compared, so this passes where it is not set: over a stored 1 the
      // test is 2 against 0 and the pixel fills; over a stored 3 it is 2 against 2 and it does
      // not. A filled pixel gains the area bit, the only one the mask lets through.
      gl::StencilFunc(GL_NOTEQUAL, kShowsBit | kAreaBit, kShowsBit);
      gl::StencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
      // Passes only behind what is already in the depth buffer, which is where the object is
      // hidden.
      gl::DepthFunc(GL_GREATER);
      DrawBatch(flat, b.models);
      // Opened again for the marking of the next batch and for the clear at the end, which obeys
      // this mask.
      gl::StencilMask(0xFF);
    }
    if (b.mode != M::SilhouetteOnly) {
      // Passes only outside the marked area, so the pushed-out hull leaves a rim and does not
      // cover the object itself.
      gl::StencilFunc(GL_NOTEQUAL, 1, kAreaBit);
      gl::StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
      // The depth test makes the modes: OutlineVisible keeps the rim where nothing is in front of
      // it, OutlineHidden only where something is, and the others draw it at any depth.
      gl::DepthFunc(b.mode == M::OutlineVisible ? GL_LEQUAL : b.mode == M::OutlineHidden ? GL_GREATER : GL_ALWAYS);
      // Only the far side of the hull is drawn, so the rim's depth lies behind the object and not
      // in front of it.
      gl::CullFace(GL_FRONT);
      gl::Uniform1f(mesh.uExpand, std::max(0.0f, b.width));
      DrawBatch(flat, b.models);
    }
  }
  // Later passes expect this state back. The stencil is cleared as well, so that no mark outlives
  // the outlines.
  gl::Uniform1f(mesh.uExpand, 0.0f);
  gl::CullFace(GL_BACK);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_STENCIL_TEST);
  gl::Clear(GL_STENCIL_BUFFER_BIT);
}

void Renderer::SpriteState(bool depthTest) {
  gl::Enable(GL_BLEND);
  // Alpha has factors of its own so that an opaque target stays opaque: a source of 0.5 over 1
  // gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::Disable(GL_CULL_FACE);
  // Sprites leave the depth buffer alone, so a quad's transparent corners do not cut holes into
  // what is drawn after it.
  gl::DepthMask(GL_FALSE);
  if (depthTest) gl::Enable(GL_DEPTH_TEST);
  else gl::Disable(GL_DEPTH_TEST);
}

void Renderer::DrawShadows() {
  if (list_.shadows.empty()) return;
  current_ = nullptr;
  SpriteState(true);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(-1.0f, -1.0f);
  sprites_->Begin(*spriteShader_, viewProj_);
  sprites_->SetTexture(TextureFor(soft_));
  for (const ShadowDraw& s : list_.shadows) {
    const glm::vec4 c(0.1f, 0.1f, 0.2f, s.alpha);
    const glm::vec3 x(s.radius, 0, 0), z(0, 0, s.radius);
    sprites_->Quad({s.center - x - z, {0, 0}, c}, {s.center + x - z, {1, 0}, c}, {s.center + x + z, {1, 1}, c},
                   {s.center - x + z, {0, 1}, c});
  }
  sprites_->Flush();
  gl::Disable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::DrawLate(Engine& engine) {
  const double time = engine.time().time;
  for (const LateItem& item : list_.late) {
    // Shadows, trails, lines, particles and canvases draw with other programs than the meshes'.
    if (item.kind != LateItem::Kind::Mesh) current_ = nullptr;
    switch (item.kind) {
      case LateItem::Kind::Mesh: {
        const bool blend = Blends(item.mesh.material->shader);
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LEQUAL);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        if (blend) {
          gl::Enable(GL_BLEND);
          gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
          gl::Disable(GL_BLEND);
        }
        gl::DepthMask(blend ? GL_FALSE : GL_TRUE);
        if (DrawList::IsWater(*item.mesh.material)) {
          DrawWater(item, time);
          gl::BindSampler(0, 0);
          break;
        }
        SetMaterial(*item.mesh.material, time);
        DrawBatch(*item.mesh.mesh, item.mesh.models);
        break;
      }
      case LateItem::Kind::Trail: DrawTrail(item); break;
      case LateItem::Kind::Line: DrawLine(item); break;
      case LateItem::Kind::Particles: DrawParticles(item); break;
      case LateItem::Kind::WorldCanvas: {
        SpriteState(true);
        const glm::mat4 mvp = viewProj_ * item.canvas->transform().localToWorldMatrix();
        DrawCanvas(*item.canvas, mvp, glm::vec2(viewport_));
        break;
      }
    }
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

namespace {

// A camera-facing strip through points, `width(i)` and `color(i)` per point.
template <class W, class C>
void Ribbon(SpriteBatch& batch, const std::vector<glm::vec3>& pts, const glm::vec3& eye, W width, C color) {
  // The test i + 1 < size also holds up for an empty list, where size - 1 would wrap round to a
  // huge number.
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const glm::vec3 a = pts[i], b = pts[i + 1];
    const glm::vec3 along = b - a;
    if (glm::length(along) < 1e-6f) continue;
    // At right angles to both the segment and the line of sight, so the strip turns its full width
    // to the viewer. A segment that points straight at the eye has no such direction and is
    // skipped.
    glm::vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
    if (glm::length(side) < 1e-6f) continue;
    side = glm::normalize(side);
    const float wa = width(i) * 0.5f, wb = width(i + 1) * 0.5f;
    // The texture runs along by point index, not by length: with five points the second segment
    // covers 0.25 to 0.5, however long it is.
    const float ua = static_cast<float>(i) / (pts.size() - 1), ub = static_cast<float>(i + 1) / (pts.size() - 1);
    batch.Quad({a - side * wa, {ua, 0}, color(i)}, {b - side * wb, {ub, 0}, color(i + 1)},
               {b + side * wb, {ub, 1}, color(i + 1)}, {a + side * wa, {ua, 1}, color(i)});
  }
}

}  // namespace

void Renderer::DrawTrail(const LateItem& item) {
  const TrailRenderer& t = *item.trail;
  std::vector<glm::vec3>& pts = points_;
  std::vector<float>& ages = ages_;
  pts.clear();
  ages.clear();
  const float now = static_cast<float>(engine_.time().time);
  // Newest first, so the gradient's 0 is at the object.
  for (auto it = t.points().rbegin(); it != t.points().rend(); ++it) {
    pts.push_back(it->position);
    ages.push_back(t.time > 0.0f ? std::clamp((now - it->born) / t.time, 0.0f, 1.0f) : 1.0f);
  }
  if (pts.size() < 2) return;
  const glm::vec4 tint = t.currentMaterial().GetColor();
  SpriteState(true);
  sprites_->Begin(*spriteShader_, viewProj_);
  sprites_->SetTexture(TextureFor(t.currentMaterial().mainTexture()));
  Ribbon(
      *sprites_, pts, eye_, [&](std::size_t i) { return t.startWidth + (t.endWidth - t.startWidth) * ages[i]; },
      [&](std::size_t i) {
        glm::vec4 c = t.colorGradient.Evaluate(ages[i]) * tint;
        c.a *= 1.0f - ages[i] * ages[i];
        return c;
      });
  sprites_->Flush();
}

void Renderer::DrawLine(const LateItem& item) {
  const LineRenderer& l = *item.line;
  std::vector<glm::vec3>& pts = points_;
  l.WorldPositions(pts);
  if (l.loop && pts.size() > 2) pts.push_back(pts.front());
  const glm::vec4 tint = l.currentMaterial().GetColor();
  const float n = static_cast<float>(std::max<std::size_t>(1, pts.size() - 1));
  SpriteState(true);
  sprites_->Begin(*spriteShader_, viewProj_);
  sprites_->SetTexture(TextureFor(l.currentMaterial().mainTexture()));
  Ribbon(
      *sprites_, pts, eye_, [&](std::size_t i) { return l.startWidth + (l.endWidth - l.startWidth) * (i / n); },
      [&](std::size_t i) { return (l.startColor + (l.endColor - l.startColor) * (i / n)) * tint; });
  sprites_->Flush();
}

void Renderer::DrawParticles(const LateItem& item) {
  const ParticleSystem& ps = *item.particles;
  const glm::vec4 tint = ps.currentMaterial().GetColor();
  SpriteState(true);
  sprites_->Begin(*spriteShader_, viewProj_);
  sprites_->SetTexture(TextureFor(ps.currentMaterial().mainTexture()));
  // A flat particle lies in the world's horizontal plane, its texture's top toward +Z.
  const bool flat = ps.alignment == ParticleSystem::Alignment::Horizontal;
  const glm::vec3 right = flat ? glm::vec3(1, 0, 0) : camRight_, up = flat ? glm::vec3(0, 0, 1) : camUp_;
  for (const ParticleSystem::Particle& p : ps.particles()) {
    const float life = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    glm::vec4 c = p.color * tint;
    c.a *= 1.0f - life;
    const float half = ps.SizeOf(p) * 0.5f;
    const glm::vec3 r = right * half, u = up * half;
    sprites_->Quad({p.position - r - u, {0, 0}, c}, {p.position + r - u, {1, 0}, c}, {p.position + r + u, {1, 1}, c},
                   {p.position - r + u, {0, 1}, c});
  }
  sprites_->Flush();
}

void Renderer::DrawCanvas(Canvas& canvas, const glm::mat4& mvp, glm::vec2 screen) {
  const bool flat = canvas.renderMode == Canvas::RenderMode::Screen;
  if (flat) SpriteState(false);
  canvasMvp_ = mvp;
  canvasScale_ = flat ? canvas.ScaleFactor(screen) : 0.0f;
  canvasOrigin_ = canvas.ScreenOrigin(screen);
  sprites_->Begin(*spriteShader_, mvp, flat);
  DrawUiObject(canvas.gameObject(), screen, 1.0f);
  // Screen canvases go on in one run, flushed after the last (Draw).
  if (!flat) sprites_->Flush();
}

namespace {

void Glyphs(SpriteBatch& batch, const std::vector<GlyphQuad>& quads, const glm::vec4& c, glm::vec2 offset = glm::vec2(0.0f),
            float scale = 1.0f) {
  // Each quad is copied on purpose: the list may belong to the layout cache and must stay in the
  // text's own units.
  for (GlyphQuad q : quads) {
    q.min = q.min * scale + offset;
    q.max = q.max * scale + offset;
    batch.Quad({{q.min, 0}, q.uvMin, c}, {{q.max.x, q.min.y, 0}, {q.uvMax.x, q.uvMin.y}, c}, {{q.max, 0}, q.uvMax, c},
               {{q.min.x, q.max.y, 0}, {q.uvMin.x, q.uvMax.y}, c});
  }
}

// The rim of an outlined text: its glyphs in the outline colour, shifted eight ways by the
// outline's width, under the text itself.
void OutlinedGlyphs(SpriteBatch& batch, const std::vector<GlyphQuad>& quads, const Text& text, float alpha, glm::vec2 offset,
                    float scale) {
  glm::vec4 rim = text.outlineColor;
  // The rim fades together with the text: a text alpha of 0.5 within a group at 0.5 leaves the rim
  // a quarter of its own.
  rim.a *= text.color.a * alpha;
  const float w = text.outlineWidth * scale;
  constexpr float kDiagonal = 0.7071f;
  // All eight shifts have the same length, the diagonals too (0.7071 squared, twice, is 1), so the
  // rim is equally wide all round.
  const glm::vec2 ways[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {kDiagonal, kDiagonal}, {-kDiagonal, kDiagonal}, {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal}};
  for (const glm::vec2& way : ways) Glyphs(batch, quads, rim, offset + way * w, scale);
}

// Nine pieces: the corners keep `border` units (shrunk to fit a small rectangle), each showing a
// quarter of the sprite; the edges and the middle stretch.
void SlicedImage(SpriteBatch& batch, const Rect& r, float border, const glm::vec4& c) {
  const glm::vec2 size = r.size();
  // Never more than half a side, so opposite corners cannot overlap: a border of 20 in a rectangle
  // of 30 by 100 becomes 15. The middle column then has no width, and the check in the loop drops
  // it.
  const float b = std::min({border, size.x * 0.5f, size.y * 0.5f});
  const float xs[4] = {r.min.x, r.min.x + b, r.max.x - b, r.max.x};
  const float ys[4] = {r.min.y, r.min.y + b, r.max.y - b, r.max.y};
  // The middle piece starts and ends at 0.5, so it stretches the sprite's centre line, while each
  // corner shows its own half in both directions.
  const float uv[4] = {0.0f, 0.5f, 0.5f, 1.0f};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      batch.Quad({{xs[i], ys[j], 0}, {uv[i], uv[j]}, c}, {{xs[i + 1], ys[j], 0}, {uv[i + 1], uv[j]}, c},
                 {{xs[i + 1], ys[j + 1], 0}, {uv[i + 1], uv[j + 1]}, c}, {{xs[i], ys[j + 1], 0}, {uv[i], uv[j + 1]}, c});
    }
  }
}

// `scale` is the element's accumulated local scale, which a sliced image's corners follow.
void FilledImage(SpriteBatch& batch, const Image& img, Rect r, float scale, const glm::vec4& c) {
  // A sliced image returns before fillAmount and preserveAspect are read, so neither has an effect
  // on it.
  if (img.sliceBorder > 0.0f) {
    SlicedImage(batch, r, img.sliceBorder * scale, c);
    return;
  }
  const float fill = std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (fill <= 0.0f) return;
  glm::vec2 uv0(0, 0), uv1(1, 1);
  if (img.preserveAspect && img.sprite && img.sprite->height() > 0) {
    const float aspect = static_cast<float>(img.sprite->width()) / img.sprite->height();
    const glm::vec2 size = r.size();
    // The largest box of the sprite's shape that fits: a square sprite in a rectangle of 200 by
    // 100 (2 > 1) becomes 100 by 100, centred.
    glm::vec2 fit = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y) : glm::vec2(size.x, size.x / aspect);
    const glm::vec2 centre = r.center();
    r = {centre - fit * 0.5f, centre + fit * 0.5f};
  }
  // Maps 0..1 across the image to a position and a texture coordinate together, so a partial fill
  // cuts the sprite off instead of squeezing it.
  auto at = [&](float u, float v) {
    return SpriteVertex{{r.min.x + (r.max.x - r.min.x) * u, r.min.y + (r.max.y - r.min.y) * v, 0.0f},
                        {uv0.x + (uv1.x - uv0.x) * u, uv0.y + (uv1.y - uv0.y) * v}, c};
  };
  switch (img.fillMethod) {
    case Image::FillMethod::Horizontal: batch.Quad(at(0, 0), at(fill, 0), at(fill, 1), at(0, 1)); break;
    case Image::FillMethod::Vertical: batch.Quad(at(0, 0), at(1, 0), at(1, fill), at(0, fill)); break;
    case Image::FillMethod::Radial360: {
      // Clockwise from the top; each slice's outer point is clamped to the rectangle.
      const int slices = std::max(1, static_cast<int>(std::ceil(fill * 64)));
      auto edge = [&](float a) {
        const float s = std::sin(a), k = std::cos(a);
        // Dividing by the larger part pushes the point out to the rectangle's rim: angle 0 gives
        // (0.5, 1), the top middle, and 45 degrees gives (1, 1), the top right corner.
        const float m = std::max(std::abs(s), std::abs(k));
        return at(0.5f + 0.5f * s / m, 0.5f + 0.5f * k / m);
      };
      const float total = fill * glm::two_pi<float>();
      for (int i = 0; i < slices; ++i) {
        batch.Triangle(at(0.5f, 0.5f), edge(total * i / slices), edge(total * (i + 1) / slices));
      }
      break;
    }
  }
}

}  // namespace

void Renderer::DrawUiObject(GameObject& o, glm::vec2 screen, float alpha) {
  if (!o.activeInHierarchy()) return;
  for (const auto& c : o.components()) {
    if (auto* g = dynamic_cast<const UIGroupAlpha*>(c.get()); g && c->enabled()) alpha *= g->GroupAlpha();
  }
  // A button that cannot be pressed shows faded, with its label.
  if (const Button* b = o.GetComponent<Button>(); b && !b->interactable) alpha *= kUnusableAlpha;
  if (alpha <= 0.0f) return;
  const UIRect* rect = o.GetComponent<UIRect>();
  if (rect) {
    const auto start = Clock::now();
    const UIRect::Placement place = rect->Place(screen);
    const Rect& r = place.rect;
    // An image or label too faint to leave a pixel (a see-through touch area such as the fixed
    // joystick's, an icon waiting to fly) is not drawn: the sprite shader would discard all of it,
    // yet the rasteriser would still shade every pixel it covers. Its texture and layout are
    // still kept ready, so the frame it shows in costs no more than any other.
    if (const Image* img = o.GetComponent<Image>(); img && img->enabled()) {
      glm::vec4 c = img->color;
      c.a *= alpha;
      const UiTexture tex = UiTextureFor(img->sprite);
      if (c.a > SpriteBatch::kClearAlpha) {
        sprites_->SetTexture(tex.id, tex.uv);
        FilledImage(*sprites_, *img, r, std::min(std::abs(place.scale.x), std::abs(place.scale.y)), c);
      }
    }
    if (const Text* text = o.GetComponent<Text>(); text && text->enabled() && !text->text.empty()) {
      if (const FontAtlas* font = FontAtlas::Get(text->font)) {
        glm::vec4 c = text->color;
        c.a *= alpha;
        // Laid out at the text's own size in a box at the origin, then placed and scaled: a label
        // that moves or grows (an animated title) is not laid out again.
        const float scale = place.scale.y;
        // Below a hundredth of its size a label is no more than a dot; it is not drawn. The
        // outline's alpha is a share of the text's own, so a label too faint has no rim either.
        if (scale > 0.01f) {
          const Rect box{glm::vec2(0.0f), (r.max - r.min) / scale};
          const std::vector<GlyphQuad>& quads = LayoutFor(*text, static_cast<float>(text->fontSize), box, *font);
          if (c.a > SpriteBatch::kClearAlpha) {
            sprites_->SetTexture(TextureFor(font->texture()));
            if (text->outlineColor.a > 0.0f) OutlinedGlyphs(*sprites_, quads, *text, alpha, r.min, scale);
            Glyphs(*sprites_, quads, c, r.min, scale);
          }
        }
      }
    }
    cpuMs_ += Seconds(Clock::now() - start) * 1000.0;
    if (const UIModel* model = o.GetComponent<UIModel>(); model && model->enabled() && model->mesh && canvasScale_ > 0.0f) {
      DrawUiModel(*model, r, alpha);
    }
  }
  for (Transform* child : o.transform().children()) DrawUiObject(child->gameObject(), screen, alpha);
}

// The model is drawn into its rectangle's own viewport with a depth cleared there, then the
// canvas's batch starts again for what lies over it. Seen from the front: the camera stands on
// the model's +Z side looking back, in the world's left-handed frame.
void Renderer::DrawUiModel(const UIModel& model, const Rect& r, float alpha) {
  if (alpha <= 0.01f) return;
  sprites_->Flush();
  const glm::vec2 lo = canvasOrigin_ + r.min * canvasScale_, hi = canvasOrigin_ + r.max * canvasScale_;
  const glm::ivec2 at(static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)));
  const glm::ivec2 size(static_cast<int>(std::ceil(hi.x)) - at.x, static_cast<int>(std::ceil(hi.y)) - at.y);
  if (size.x > 0 && size.y > 0) {
    gl::Viewport(at.x, at.y, size.x, size.y);
    gl::Enable(GL_SCISSOR_TEST);
    gl::Scissor(at.x, at.y, size.x, size.y);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);

    const Mesh& mesh = *model.mesh;
    const glm::vec3 centre = (mesh.boundsMin() + mesh.boundsMax()) * 0.5f;
    const float radius = std::max(glm::length(mesh.boundsMax() - mesh.boundsMin()) * 0.5f, 1e-4f);
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    const float half = radius / std::clamp(model.fill, 0.05f, 1.0f) / std::min(aspect, 1.0f);
    const float distance = radius * 4.0f;
    const float spun = model.spin * static_cast<float>(std::fmod(engine_.time().realtimeSinceStartup, 3600.0));
    modelList_.assign(1, glm::mat4_cast(EulerToQuat(model.rotation + glm::vec3(0.0f, spun, 0.0f))) *
                             glm::translate(glm::mat4(1.0f), -centre));
    const glm::mat4 view = glm::inverse(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, distance)) *
                                        glm::mat4_cast(EulerToQuat(glm::vec3(0.0f, 180.0f, 0.0f))));
    const glm::mat4 viewProj = glm::orthoLH_NO(-half * aspect, half * aspect, -half, half, distance - radius * 2.0f,
                                               distance + radius * 2.0f) * view;
    // A model in the interface is lit on its own, with none of the world's look.
    const Environment* world = env_;
    env_ = nullptr;
    plain_.program->Use();
    current_ = &plain_;
    const MeshUniforms& u = plain_.u;
    gl::UniformMatrix4fv(u.uViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    const glm::vec3 light = glm::normalize(glm::vec3(-0.5f, -1.0f, -0.8f));
    gl::Uniform3f(u.uLightDir, light.x, light.y, light.z);
    gl::Uniform3f(u.uLightColor, 1.0f, 0.97f, 0.92f);
    gl::Uniform1f(u.uAmbient, 0.5f);
    gl::Uniform3f(u.uCamPos, 0.0f, 0.0f, distance);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    const Material& material = model.material ? *model.material : *Material::Default();
    SetMaterial(material, engine_.time().time);
    if (alpha < 0.99f) {
      // A fading model shows only its front surface: depth first, then the blended colour.
      gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      DrawBatch(mesh, modelList_);
      gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      gl::Enable(GL_BLEND);
      const glm::vec4 c = material.GetColor();
      gl::Uniform4f(u.uColor, c.r, c.g, c.b, c.a * alpha);
    } else {
      gl::Disable(GL_BLEND);
    }
    DrawBatch(mesh, modelList_);
    if (model.outlineWidth > 0.0f) {
      const glm::vec4 o = model.outlineColor;
      gl::Uniform1i(u.uMode, 5);
      gl::Uniform4f(u.uColor, o.r, o.g, o.b, o.a * alpha);
      const float perPixel = static_cast<float>(viewport_.y) / 720.0f;
      gl::Uniform2f(u.uPixel, 2.0f / static_cast<float>(size.x) * perPixel, 2.0f / static_cast<float>(size.y) * perPixel);
      gl::Uniform1f(u.uExpand, model.outlineWidth);
      gl::CullFace(GL_FRONT);
      DrawBatch(mesh, modelList_);
      gl::Uniform1f(u.uExpand, 0.0f);
      gl::CullFace(GL_BACK);
    }
    env_ = world;
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, viewport_.x, viewport_.y);
  }
  current_ = nullptr;
  SpriteState(false);
  sprites_->Begin(*spriteShader_, canvasMvp_, true);
}

const std::vector<GlyphQuad>& Renderer::LayoutFor(const Text& text, float size, const Rect& r, const FontAtlas& font) {
  // Keyed by the component's address. The list returned belongs to the cache and changes when this
  // text is laid out again, so callers should use it at once.
  TextCache& c = texts_[&text];
  // A box that differs by rounding alone (a scale divided out) keeps its layout.
  auto near = [](glm::vec2 a, glm::vec2 b) { return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::max(glm::abs(a), glm::abs(b)) * 1e-4f + 1e-4f)); };
  if (c.font != &font || c.text != text.text || c.size != size || c.alignment != text.alignment || c.wrap != text.wrap ||
      !near(c.rect.min, r.min) || !near(c.rect.max, r.max)) {
    c = {&font, text.text, size, text.alignment, text.wrap, r, LayoutText(text.text, size, text.alignment, text.wrap, r, font)};
  }
  return c.quads;
}

void Renderer::OnObjectDestroyed(GameObject& object) {
  // The cast gives null for a component that is not a Text, and erasing null removes nothing. The
  // object must still hold its components when this is called.
  for (const auto& c : object.components()) texts_.erase(dynamic_cast<const Text*>(c.get()));
}

void Renderer::OnSceneLoaded(Engine& engine) {
  if (!attached_) return;
  // Every texture the scene draws is uploaded (with its mipmaps) while it loads.
  TextureFor(white_);
  TextureFor(soft_);
  for (const TextureRef& p : patterns_) TextureFor(p);
  for (const MeshRenderer* r : engine.Enabled<MeshRenderer>()) {
    const Material& m = r->currentMaterial();
    if (m.mainTexture()) TextureFor(m.mainTexture());
    if (ShaderMode(m.shader) == 3) TextureFor(m.mainTexture() ? m.mainTexture() : water_);
    if (ShaderMode(m.shader) == 4) TextureFor(m.GetTexture(kScrollTexture) ? m.GetTexture(kScrollTexture) : waterfall_);
  }
  // A scene's interface images pack together, from the start of the atlas; pages it no longer
  // needs are let go.
  atlas_.Clear();
  for (const Image* i : engine.Enabled<Image>()) UiTextureFor(i->sprite);
  for (std::size_t p = atlas_.pages().size(); p < atlasPages_.size(); ++p) gl::DeleteTextures(1, &atlasPages_[p]);
  atlasPages_.resize(std::min(atlasPages_.size(), atlas_.pages().size()));
  for (const Text* t : engine.Enabled<Text>()) {
    if (const FontAtlas* font = FontAtlas::Get(t->font)) TextureFor(font->texture());
  }
}

Rect Renderer::DiagnosticsRect(glm::vec2 screen, std::size_t chars) {
  // At the bottom centre, between the sticks and the jump button, where the HUD has nothing.
  const float width = kDiagnosticsSize * 0.62f * static_cast<float>(chars) + 16.0f;
  // Rounded down to a whole pixel, so the box does not start between two.
  const float left = std::floor((screen.x - width) * 0.5f);
  return {{left, 8.0f}, {left + width, 8.0f + kDiagnosticsSize * 1.3f}};
}

void Renderer::DrawDiagnostics(glm::vec2 screen) {
  if (diagnostics_.empty()) return;
  const FontAtlas* font = FontAtlas::Get("DejaVuSansMono.ttf");
  if (!font) return;
  const Rect r = DiagnosticsRect(screen, diagnostics_.size());
  DrawTextBox(r, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f),
              LayoutText(diagnostics_, kDiagnosticsSize, Text::Alignment::MiddleCenter, false, r, *font), *font,
              glm::vec4(1.0f, 1.0f, 0.6f, 1.0f));
}

Rect Renderer::NoticeArea(glm::vec2 screen) {
  // Across the top, clear of the edges; as wide as a long file path needs on a desktop screen.
  constexpr float kMargin = 24.0f;
  const float width = std::min(screen.x - 2.0f * kMargin, 1100.0f);
  const float left = std::floor((screen.x - width) * 0.5f);
  return {{left, screen.y * 0.4f}, {left + width, screen.y - kMargin}};
}

void Renderer::DrawNotice(glm::vec2 screen) {
  if (notice_.empty()) return;
  const FontAtlas* font = FontAtlas::Get("DejaVuSansMono.ttf");
  if (!font) return;
  const Rect area = NoticeArea(screen);
  const std::vector<GlyphQuad> glyphs = LayoutText(notice_, kNoticeSize, Text::Alignment::UpperLeft, true, area, *font);
  // The box ends below the last line the text needed.
  float lowest = area.max.y - kNoticeSize;
  for (const GlyphQuad& q : glyphs) lowest = std::min(lowest, q.min.y);
  constexpr float kPadding = 12.0f;
  const Rect box{{area.min.x - kPadding, lowest - kPadding}, {area.max.x + kPadding, area.max.y + kPadding}};
  // A deep red that no screen of the game has, so it reads as something gone wrong.
  DrawTextBox(box, glm::vec4(0.45f, 0.05f, 0.1f, 0.92f), glyphs, *font, glm::vec4(1.0f, 0.96f, 0.9f, 1.0f));
}

void Renderer::DrawTextBox(const Rect& box, const glm::vec4& background, const std::vector<GlyphQuad>& glyphs,
                           const FontAtlas& font, const glm::vec4& colour) {
  SpriteState(false);
  const glm::vec2 screen(viewport_);
  sprites_->Begin(*spriteShader_, glm::ortho(0.0f, screen.x, 0.0f, screen.y));
  sprites_->SetTexture(TextureFor(nullptr));
  const glm::vec4& bg = background;
  sprites_->Quad({{box.min, 0}, {0, 0}, bg}, {{box.max.x, box.min.y, 0}, {1, 0}, bg}, {{box.max, 0}, {1, 1}, bg},
                 {{box.min.x, box.max.y, 0}, {0, 1}, bg});
  sprites_->SetTexture(TextureFor(font.texture()));
  Glyphs(*sprites_, glyphs, colour);
  sprites_->Flush();
}

std::vector<std::uint8_t> Renderer::ReadPixels() const {
  const int w = viewport_.x, h = viewport_.y;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  // An empty result means there is nothing to read, and SaveScreenshot relies on it to tell.
  if (!attached_ || w <= 0 || h <= 0) return {};
  // Rows are packed without padding, to match the buffer's 4 bytes per pixel.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL gives the bottom row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> flipped(px.size());
  // Turns the rows over, so the result starts at the top as image files do: of three rows, row 0
  // goes to place 2.
  for (int y = 0; y < h; ++y) std::copy_n(px.data() + static_cast<std::size_t>(y) * row, row, flipped.data() + static_cast<std::size_t>(h - 1 - y) * row);
  return flipped;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) const {
  const std::vector<std::uint8_t> px = ReadPixels();
  if (px.empty()) {
    Log::Error("Screenshot " + file.string() + ": nothing has been drawn");
    return false;
  }
  // The last argument is the length of a row in bytes, which matches the tightly packed pixels
  // from ReadPixels.
  if (!stbi_write_png(file.string().c_str(), viewport_.x, viewport_.y, 4, px.data(), viewport_.x * 4)) {
    Log::Error("Screenshot " + file.string() + ": cannot write the file");
    return false;
  }
  return true;
}

}  // namespace platform
