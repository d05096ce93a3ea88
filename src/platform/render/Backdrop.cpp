#include "platform/render/Backdrop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Frustum.h"
#include "platform/render/SpriteBatch.h"

namespace platform {

namespace {

// How a row of the backdrop sits: its distance ahead of the camera; the share of the camera's
// sideways and upward travel by which it slides past (0: it travels with the camera like the
// sky, 1: it stands still in the world); the height of its foot; and a scale for its hills.
struct Layer {
  float distance;
  float sideways;
  float upward;
  float foot;
  float height;
};

constexpr Layer kHills[2] = {
    {640.0f, 0.04f, 0.22f, -16.0f, 0.65f},  // far
    {430.0f, 0.10f, 0.38f, -30.0f, 0.45f},  // near
};
constexpr Layer kClouds{520.0f, 0.25f, 0.6f, 0.0f, 0.0f};
// How far below its foot a row of hills fades into the haze.
constexpr float kHazeDepth = 40.0f;
// Clouds repeat over this height, so there are always some around however high the climb.
constexpr float kCloudBand = 260.0f;
constexpr int kSkyRows = 24;
// The elevation (radians) above which the sky is its top colour, the one the screen is cleared to.
constexpr float kSkyBlend = 0.08f;

float Hash(int i) {
  std::uint32_t h = static_cast<std::uint32_t>(i) * 374761393u + 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Smooth value noise along a line, 0..1.
float Noise(float x) {
  const float i = std::floor(x);
  const float f = x - i;
  const float s = f * f * (3.0f - 2.0f * f);
  const int k = static_cast<int>(i);
  return Hash(k) + (Hash(k + 1) - Hash(k)) * s;
}

// 0 at whole numbers, 1 half-way between: the ridges of peaks and spires.
float Triangle(float x) { return 1.0f - std::abs(2.0f * (x - std::floor(x)) - 1.0f); }

float Smooth(float a, float b, float x) {
  const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Place in the rest of the period [0, period).
float Wrap(float x, float period) { return x - std::floor(x / period) * period; }

glm::vec4 Mix(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }

}  // namespace

Backdrop::Backdrop(const std::string& versionLine)
    : color_(versionLine, ShaderSources::SpriteVertex(), ShaderSources::ColorFragment()) {}

glm::vec4 Backdrop::SkyColor(const Environment& env, float elevation) {
  if (elevation >= 0.0f) {
    // Pale at the horizon, the full colour of the sky a little above it.
    const float t = std::clamp(elevation / kSkyBlend, 0.0f, 1.0f);
    return Mix(env.skyHorizon, env.skyTop, std::pow(t, 0.6f));
  }
  return ClearColor(env);
}

float Backdrop::HillHeight(const Environment& env, int layer, float a) {
  const float x = a + 1000.0f * static_cast<float>(layer);
  const float scale = kHills[layer].height;
  switch (env.skyline) {
    case Environment::Skyline::Rolling:
      return 70.0f * scale * (0.55f * Noise(x / 260.0f) + 0.3f * Noise(x / 110.0f) + 0.15f * Noise(x / 45.0f));
    case Environment::Skyline::Mesas: {
      // Flat tops in two tiers with steep sides, over a low rubble.
      const float n = Noise(x / 300.0f);
      const float tiers = 0.55f * Smooth(0.40f, 0.45f, n) + 0.35f * Smooth(0.64f, 0.68f, n);
      return 95.0f * scale * (0.1f + 0.08f * Noise(x / 40.0f) + tiers);
    }
    case Environment::Skyline::Peaks: {
      const float ridge = std::pow(Triangle(x / 170.0f + 0.3f * Noise(x / 90.0f)), 1.5f);
      return 150.0f * scale * (0.3f * Noise(x / 200.0f) + 0.7f * ridge * (0.45f + 0.55f * Noise(x / 340.0f)));
    }
    case Environment::Skyline::Spires: {
      // Needles of uneven spacing and height over broken ridges.
      const float spire = std::pow(Triangle(x / 70.0f + 0.8f * Noise(x / 160.0f)), 5.0f);
      const float tall = std::clamp(Noise(x / 95.0f) * 1.6f - 0.45f, 0.0f, 1.0f);
      return 140.0f * scale * (0.25f * Noise(x / 150.0f) + 0.1f * Noise(x / 30.0f) + 0.7f * spire * tall);
    }
  }
  return 0.0f;
}

Backdrop::Frame Backdrop::FrameOf(const Camera& camera) {
  Frame f;
  f.eye = camera.transform().position();
  glm::vec3 forward = camera.transform().forward();
  forward.y = 0.0f;
  f.forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  f.right = glm::cross(glm::vec3(0, 1, 0), f.forward);
  f.lateral = glm::dot(f.eye, f.right);
  f.tanHalfV = std::tan(glm::radians(camera.verticalFieldOfView()) * 0.5f);
  f.aspect = camera.aspect();
  f.viewProj = camera.ViewProjection();
  return f;
}

void Backdrop::Sky(const Environment& env, const Frame& f, SpriteBatch& batch) const {
  // Bands across the screen in clip space at the far plane, each row coloured by the elevation
  // of the view through the middle of it; only above the horizon, where the sky differs from
  // the colour the screen was cleared to, and only up to where it has become that colour again: the
  // rows above would shade a good part of the screen to show what is already there.
  const glm::mat4 inverse = glm::inverse(f.viewProj);
  auto elevation = [&](float ndcY) {
    glm::vec4 nearPoint = inverse * glm::vec4(0.0f, ndcY, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(0.0f, ndcY, 1.0f, 1.0f);
    const glm::vec3 dir = glm::normalize(glm::vec3(farPoint) / farPoint.w - glm::vec3(nearPoint) / nearPoint.w);
    return std::asin(std::clamp(dir.y, -1.0f, 1.0f));
  };
  // The row of the horizon, found by halving (elevation grows up the screen).
  float low = -1.0f, high = 1.0f;
  if (elevation(high) <= 0.0f) return;
  if (elevation(low) < 0.0f) {
    for (int k = 0; k < 20; ++k) {
      const float mid = 0.5f * (low + high);
      (elevation(mid) < 0.0f ? low : high) = mid;
    }
  }
  float y0 = low;
  glm::vec4 c0 = SkyColor(env, elevation(y0));
  for (int r = 1; r <= kSkyRows && elevation(y0) < kSkyBlend; ++r) {
    const float y1 = low + (1.0f - low) * static_cast<float>(r) / kSkyRows;
    const glm::vec4 c1 = SkyColor(env, elevation(y1));
    batch.Quad({{-1, y0, 1}, {0, 0}, c0}, {{1, y0, 1}, {1, 0}, c0}, {{1, y1, 1}, {1, 1}, c1}, {{-1, y1, 1}, {0, 1}, c1});
    y0 = y1;
    c0 = c1;
  }
}

void Backdrop::Hills(const Environment& env, const Frame& f, int layer, SpriteBatch& batch) const {
  const Layer& l = kHills[layer];
  const glm::vec4 colour = layer == 0 ? env.hillFar : env.hillNear;
  const glm::vec4 foot = Mix(colour, env.skyHorizon, 0.5f);
  const float step = env.skyline == Environment::Skyline::Rolling ? 16.0f : env.skyline == Environment::Skyline::Spires ? 5.0f : 8.0f;
  const float halfWidth = l.distance * f.tanHalfV * std::max(f.aspect, 0.3f) * 1.2f + 2.0f * step;
  // The row's own coordinate at the middle of the view.
  const float centre = f.lateral * l.sideways;
  const float baseY = f.eye.y * (1.0f - l.upward) + l.foot;
  const glm::vec3 ahead = f.eye + f.forward * l.distance;
  auto at = [&](float a, float y) { return ahead + f.right * (a - centre) + glm::vec3(0.0f, y - f.eye.y, 0.0f); };
  const int first = static_cast<int>(std::floor((centre - halfWidth) / step));
  const int last = static_cast<int>(std::ceil((centre + halfWidth) / step));
  float a0 = first * step;
  float h0 = HillHeight(env, layer, a0);
  for (int i = first + 1; i <= last; ++i) {
    const float a1 = i * step;
    const float h1 = HillHeight(env, layer, a1);
    const glm::vec3 p0 = at(a0, baseY), p1 = at(a1, baseY);
    const glm::vec3 t0 = at(a0, baseY + h0), t1 = at(a1, baseY + h1);
    batch.Quad({p0, {0, 0}, foot}, {t0, {0, 1}, colour}, {t1, {1, 1}, colour}, {p1, {1, 0}, foot});
    a0 = a1;
    h0 = h1;
  }
  // Below its straight foot the row fades into the colour the screen was cleared to: one strip
  // for the whole row, as every triangle costs the software rasteriser setting up.
  const float left = first * step, right = last * step;
  const glm::vec4 below = ClearColor(env);
  batch.Quad({at(left, baseY - kHazeDepth), {0, 0}, below}, {at(left, baseY), {0, 1}, foot}, {at(right, baseY), {1, 1}, foot},
             {at(right, baseY - kHazeDepth), {1, 0}, below});
}

const std::vector<glm::vec2>& Backdrop::CloudOutline() {
  // Puffs heaped over a flat base: the outline is, in each direction from the middle, the
  // farthest point still inside a puff, cut off at the base. One unit wide.
  static const std::vector<glm::vec2> outline = [] {
    struct Puff {
      float x, y, r;
    };
    const Puff puffs[] = {{-0.3f, 0.02f, 0.16f}, {-0.12f, 0.1f, 0.2f}, {0.08f, 0.14f, 0.22f},
                          {0.27f, 0.05f, 0.17f}, {0.38f, -0.02f, 0.1f}, {-0.42f, -0.03f, 0.08f}};
    constexpr float kBase = -0.08f;
    std::vector<glm::vec2> out;
    for (int k = 0; k < kCloudPoints; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / kCloudPoints;
      const glm::vec2 d(std::cos(a), std::sin(a));
      float reach = 0.0f;
      for (const Puff& p : puffs) {
        // The far crossing of the ray from the middle with this puff's circle.
        const glm::vec2 c(p.x, p.y);
        const float b = glm::dot(d, c), disc = b * b - (glm::dot(c, c) - p.r * p.r);
        if (disc >= 0.0f) reach = std::max(reach, b + std::sqrt(disc));
      }
      glm::vec2 q = d * reach;
      if (q.y < kBase && d.y < 0.0f) q *= kBase / q.y;
      out.push_back(q);
    }
    return out;
  }();
  return outline;
}

void Backdrop::Clouds(const Environment& env, const Frame& f, double time, SpriteBatch& batch) const {
  const Layer& l = kClouds;
  const float span = 2.0f * (l.distance * f.tanHalfV * std::max(f.aspect, 0.3f) * 1.2f + 160.0f);
  const glm::vec3 ahead = f.eye + f.forward * l.distance;
  const glm::vec4 top = Mix(env.cloudColor, env.fogColor, 0.15f);
  const glm::vec4 underside = Mix(env.cloudColor, env.skyTop, 0.35f) * glm::vec4(0.9f, 0.9f, 0.93f, 1.0f);
  const std::vector<glm::vec2>& outline = CloudOutline();
  static const std::pair<glm::vec2, glm::vec2> extent = [] {
    glm::vec2 lo(0.0f), hi(0.0f);
    for (const glm::vec2& p : CloudOutline()) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    return std::pair{lo, hi};
  }();
  const Frustum view(f.viewProj);
  for (int i = 0; i < env.cloudCount; ++i) {
    const float speed = 2.0f + 3.0f * Hash(i * 5 + 1);
    const float u = Wrap(Hash(i * 5 + 2) * span + static_cast<float>(std::fmod(time, 10000.0)) * speed - f.lateral * l.sideways, span);
    const float v = Wrap(Hash(i * 5 + 3) * kCloudBand - f.eye.y * l.upward, kCloudBand);
    const float width = 90.0f + 110.0f * Hash(i * 5 + 4);
    // Every other cloud is mirrored, so they are not all alike.
    const float flip = (i % 2) ? -1.0f : 1.0f;
    // Each cloud a few units behind the one before, so overlapping ones never fight for depth.
    const glm::vec3 centre = ahead + f.forward * (4.0f * static_cast<float>(i)) + f.right * (u - 0.5f * span) +
                             glm::vec3(0.0f, v - 0.25f * kCloudBand, 0.0f);
    // A cloud wholly out of view is left out: the rasteriser would only clip all of it away.
    const glm::vec3 side = f.right * (std::max(-extent.first.x, extent.second.x) * width);
    const glm::vec3 a = centre + glm::vec3(0.0f, extent.first.y * width, 0.0f) - side;
    const glm::vec3 b = centre + glm::vec3(0.0f, extent.second.y * width, 0.0f) + side;
    if (!view.Overlaps(glm::min(a, b), glm::max(a, b))) continue;
    const SpriteVertex middle{centre + glm::vec3(0.0f, 0.06f * width, 0.0f), {0.5f, 0.5f}, top};
    auto rim = [&](const glm::vec2& p) {
      const float shade = std::clamp(p.y * 6.0f + 0.5f, 0.0f, 1.0f);
      return SpriteVertex{centre + f.right * (p.x * width * flip) + glm::vec3(0.0f, p.y * width, 0.0f), {0, 0},
                          Mix(underside, top, shade)};
    };
    for (std::size_t k = 0; k < outline.size(); ++k) {
      batch.Triangle(middle, rim(outline[k]), rim(outline[(k + 1) % outline.size()]));
    }
  }
}

void Backdrop::Draw(const Environment& env, const Camera& camera, double time, SpriteBatch& batch) {
  const Frame f = FrameOf(camera);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Hills and clouds are solid and nearest first, so what they hide is never filled twice;
  // the sky then fills only what is left.
  gl::DepthMask(GL_TRUE);
  batch.Begin(color_, f.viewProj);
  Hills(env, f, 1, batch);
  if (env.quality >= 1 && env.cloudCount > 0) Clouds(env, f, time, batch);
  Hills(env, f, 0, batch);
  batch.Flush();
  if (env.quality >= 1) {
    gl::DepthMask(GL_FALSE);
    batch.Begin(color_, glm::mat4(1.0f));
    Sky(env, f, batch);
    batch.Flush();
  }
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_CULL_FACE);
}

glm::vec4 Backdrop::ClearColor(const Environment& env) {
  // The sky's own colour: all of the sky below quality 1, what lies below the horizon (where
  // the see-through water shows it) above.
  return env.skyTop;
}

}  // namespace platform
