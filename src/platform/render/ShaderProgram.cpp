#include "platform/render/ShaderProgram.h"

#include <stdexcept>
#include <vector>

namespace platform {

namespace {

std::string Header(const std::string& versionLine, const std::string& defines) {
  // Desktop GL ignores precision; ES needs a default for floats in fragment shaders.
  return versionLine + "\nprecision highp float;\nprecision mediump int;\n" + defines;
}

GLuint Compile(GLenum kind, const std::string& source) {
  const GLuint s = gl::CreateShader(kind);
  const char* text = source.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)));
    gl::GetShaderInfoLog(s, length, nullptr, log.data());
    gl::DeleteShader(s);
    throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data());
  }
  return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const std::string& versionLine, const std::string& vertex, const std::string& fragment)
    : ShaderProgram(versionLine, "", vertex, fragment) {}

ShaderProgram::ShaderProgram(const std::string& versionLine, const std::string& defines, const std::string& vertex,
                             const std::string& fragment) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, Header(versionLine, defines) + vertex);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, Header(versionLine, defines) + fragment);
  } catch (...) {
    gl::DeleteShader(vs);
    throw;
  }
  id_ = gl::CreateProgram();
  gl::AttachShader(id_, vs);
  gl::AttachShader(id_, fs);
  gl::LinkProgram(id_);
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    gl::GetProgramInfoLog(id_, sizeof log, nullptr, log);
    gl::DeleteProgram(id_);
    throw std::runtime_error(std::string("shader link: ") + log);
  }
}

ShaderProgram::~ShaderProgram() { gl::DeleteProgram(id_); }

GLint ShaderProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  const GLint loc = gl::GetUniformLocation(id_, name);
  uniforms_.emplace(name, loc);
  return loc;
}

// Modes of the mesh shader: 0 lit, 1 unlit, 2 cutout, 4 scrolling texture, 5 flat colour. Water has a
// program of its own on the same vertex shader.
// With LOOK defined the world's look (Environment) is drawn: palette pieces (uSurface 1) get
// rounded rims and sides that darken toward their foot, and their texture (the zone's pattern)
// laid in world space; FOG adds distance fog, RIM the rim light and the sun's highlight.
// Without LOOK the shading is the plain one of a scene that has no look; NORIM leaves its rim
// light and highlight out, for the world's look at its plainest. The software
// rasteriser runs every branch of a shader for every pixel and pays dearly for changing
// programs between draws, so the look is one program a frame whose additions cost a few
// arithmetic operations and no texture reads of their own.
const char* ShaderSources::MeshVertex() {
  return R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uTexST;
uniform float uExpand;
uniform vec2 uPixel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform vec3 uCamPos;
out vec3 vNormal;
out vec2 vUV;
out vec3 vWorld;
out vec4 vColor;
// The sun's wrapped diffuse and the fill from sky and ground: per vertex, as it is exact on the
// flat faces of boxes and smooth enough on round things.
out vec3 vLight;
#ifdef LOOK
uniform vec3 uFillSky;
uniform vec3 uFillGround;
#endif
#ifdef FOG
// Start, 1 / (end - start), and the most the fog covers. Per vertex: it changes over hundreds of
// units, a face over a few.
uniform vec3 uFog;
out float vFog;
#endif
vec3 Light(vec3 n) {
  // Wrapped diffuse and a sky-and-ground fill: soft, bright, no black sides; under a look the
  // fill is the zone's sky above and its ground below, so faces turned from the sun keep their hue.
  float wrap = clamp((dot(n, -uLightDir) + 0.6) / 1.6, 0.0, 1.0);
#ifdef LOOK
  vec3 sky = uFillSky;
  vec3 ground = uFillGround;
#else
  vec3 sky = vec3(0.80, 0.88, 1.0);
  vec3 ground = vec3(0.62, 0.58, 0.55);
#endif
  vec3 fill = mix(ground, sky, n.y * 0.5 + 0.5) * uAmbient;
  return uLightColor * wrap * (1.0 - uAmbient * 0.5) + fill;
}
#ifdef LOOK
// Where the fragment lies on its face of the box, in world units from the face's centre (xy),
// and the face's half sizes (zw): the distance to its edges, for the rounded rims.
out vec4 vFace;
#endif
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(model) * aNormal);
  vec4 clip = uViewProj * world;
  if (uExpand > 0.0) {
    // Outline hull: push each vertex outwards by a fixed number of screen pixels.
    vec4 c2 = uViewProj * vec4(world.xyz + n * 0.01, 1.0);
    vec2 d = c2.xy / c2.w - clip.xy / clip.w;
    float len = length(d);
    vec2 dir = len > 1e-6 ? d / len : vec2(0.0);
    clip.xy += dir * uPixel * uExpand * clip.w;
  }
  gl_Position = clip;
  vNormal = n;
  vUV = aUV * uTexST.zw + uTexST.xy;
  vWorld = world.xyz;
  vColor = aColor;
  vLight = Light(n);
#ifdef FOG
  vFog = clamp((length(world.xyz - uCamPos) - uFog.x) * uFog.y, 0.0, 1.0) * uFog.z;
#endif
#ifdef LOOK
  vec3 s = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
  vec3 q = aPos * s;
  vec3 h = s * 0.5;
  vec3 an = abs(aNormal);
  if (an.y > 0.5) vFace = vec4(q.x, q.z, h.x, h.z);
  else if (an.x > 0.5) vFace = vec4(q.z, q.y, h.z, h.y);
  else vFace = vec4(q.x, q.y, h.x, h.y);
#endif
}
)";
}

const char* ShaderSources::MeshFragment() {
  return R"(
in vec3 vNormal;
in vec2 vUV;
in vec3 vWorld;
in vec4 vColor;
in vec3 vLight;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uMode;
uniform vec3 uLightDir;
uniform vec3 uCamPos;
uniform float uTime;
uniform float uScrollSpeed;
#ifdef FOG
uniform vec3 uFogColor;
in float vFog;
#endif
#ifdef RIM
uniform float uRim;
uniform vec3 uRimColor;
#endif
#ifdef LOOK
in vec4 vFace;
// 1 for palette pieces, else 0.
uniform float uSurface;
uniform float uBevel;
uniform float uPatternScale;
#endif
out vec4 fragColor;
#ifdef LOOK
vec3 Shade(vec3 albedo, vec3 n) {
  vec3 c = albedo * vLight;
#ifdef RIM
  float ndl = dot(n, -uLightDir);
  vec3 v = normalize(uCamPos - vWorld);
  float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  vec3 h = normalize(v - uLightDir);
  float highlight = pow(clamp(dot(n, h), 0.0, 1.0), 32.0) * 0.12 * step(0.0, ndl);
  c += uRimColor * (f * f * f * uRim) + vec3(highlight);
#endif
  return c;
}
#else
vec3 Shade(vec3 albedo, vec3 n) {
  vec3 c = albedo * vLight;
#ifndef NORIM
  float ndl = dot(n, -uLightDir);
  vec3 v = normalize(uCamPos - vWorld);
  float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * 0.18;
  vec3 h = normalize(v - uLightDir);
  float highlight = pow(clamp(dot(n, h), 0.0, 1.0), 32.0) * 0.12 * step(0.0, ndl);
  c += vec3(rim + highlight);
#endif
  return c;
}
#endif
vec4 Finish(vec4 c) {
#ifdef FOG
  c.rgb = mix(c.rgb, uFogColor, vFog);
#endif
  return c;
}
#ifdef LOOK
// A palette piece: its texture (the zone's pattern, 0..1 about a middle grey) laid in world
// space, whole on tops and half as strong on sides; a rounded rim that catches the light; sides
// that darken toward their foot. Everything else passes through unchanged (uSurface 0).
vec4 SurfaceTexel(vec3 n) {
  float top = step(0.5, n.y);
  vec2 world = mix(vec2(vWorld.x + vWorld.z, vWorld.y), vWorld.xz, top) * uPatternScale;
  vec4 t = texture(uTex, mix(vUV, world, uSurface));
  t.rgb = mix(t.rgb, vec3(0.8) + 0.4 * t.rgb, uSurface * (0.5 + 0.5 * top));
  float side = 1.0 - step(0.5, abs(n.y));
  vec2 e = vFace.zw - abs(vFace.xy);
  float lip = 1.0 - clamp(min(e.x, e.y) / uBevel, 0.0, 1.0);
  float foot = side * clamp(-vFace.y / max(vFace.w, 1e-3), 0.0, 1.0);
  t.rgb *= 1.0 + uSurface * (0.2 * lip * lip - 0.22 * foot);
  return t;
}
#endif
// Unlit, and with mode 4 the texture scrolling down.
vec4 Unlit() {
  vec2 uv = vUV;
  uv.y += uTime * uScrollSpeed * float(uMode == 4);
  return texture(uTex, uv) * uColor * vColor;
}
vec4 Lit(vec3 n) {
#ifdef LOOK
  vec4 t = SurfaceTexel(n) * uColor * vColor;
#else
  vec4 t = texture(uTex, vUV) * uColor * vColor;
#endif
  if (uMode == 2 && t.a < 0.5) discard;
  return vec4(Shade(t.rgb, n), t.a);
}
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  if (uMode == 5) {
    fragColor = uColor;
    return;
  }
  vec4 c;
  if (uMode == 1 || uMode == 4) {
    c = Unlit();
  } else {
    c = Lit(n);
  }
  fragColor = Finish(c);
}
)";
}

// Water. The flat kind is the plain surface of the simplest graphics setting: its tint with two
// drifting noise layers and a rim of sky at grazing angles. The full kind reads as water from any
// height: travelling waves and drifting ripples tilt the surface (sun glints, crests), the tint
// deepens to darker and more saturated than the sky it is chosen with, and round everything that
// stands in it the water turns shallow, see-through and foamy. Wave detail fades with distance
// so the far water stays calm instead of shimmering.
const char* ShaderSources::WaterFragment() {
  return R"(
in vec3 vNormal;
in vec2 vUV;
in vec3 vWorld;
uniform sampler2D uTex;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCamPos;
uniform float uTime;
uniform float uDepthTint;
#ifndef CONTACTS
#define CONTACTS 8
#endif
uniform vec4 uContacts[CONTACTS > 0 ? CONTACTS : 1];
out vec4 fragColor;
vec3 Deep(vec3 c) {
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  return clamp(mix(vec3(l), c, 1.4), 0.0, 1.0) * 0.62;
}
vec2 Wave(vec2 p, vec2 dir, float k, float speed, float slope) {
  return dir * (slope * cos(k * dot(dir, p) - speed * uTime));
}
void main() {
  vec3 n = normalize(vNormal);
  vec3 v = normalize(uCamPos - vWorld);
#ifdef FLAT
  vec2 flow = vec2(uTime * 0.03, uTime * 0.02);
  float a = texture(uTex, vUV + flow).r;
  float b = texture(uTex, vUV * 1.7 - flow).r;
  float fresnel = pow(1.0 - clamp(abs(dot(n, v)), 0.0, 1.0), 2.0);
  vec3 tint = mix(uColor.rgb, Deep(uColor.rgb), uDepthTint);
  vec3 c = tint * (0.75 + 0.35 * (a + b) * 0.5) + vec3(fresnel * 0.2);
  fragColor = vec4(c, clamp(uColor.a + fresnel * 0.2, 0.0, 1.0));
#else
  vec2 p = vWorld.xz;
  float calm = 1.0 / (1.0 + length(uCamPos - vWorld) * 0.015);
  vec2 slope = Wave(p, vec2(0.80, 0.60), 0.42, 1.6, 0.16) + Wave(p, vec2(-0.55, 0.83), 0.71, 2.1, 0.10) +
               Wave(p, vec2(0.20, -0.98), 1.30, 2.9, 0.06);
  // The noise is read without its smaller copies (a software rasteriser pays twice for those):
  // where a pixel spans several of its texels, each layer fades to the mean of the built-in
  // water noise (128 texels across) instead, as the smaller copies would have smoothed it.
  float texels = length(fwidth(p)) * 0.045 * 128.0;
  float r1 = mix(texture(uTex, p * 0.045 + vec2(uTime * 0.020, uTime * 0.013)).r, 0.926, smoothstep(1.5, 4.0, texels));
  float r2 = mix(texture(uTex, p * 0.083 - vec2(uTime * 0.017, -uTime * 0.021)).r, 0.926, smoothstep(1.5, 4.0, texels * 1.84));
  float ripple = (r1 + r2) * 0.5 - 1.0;
  if (n.y > 0.5) n = normalize(vec3(-slope.x * calm, 1.0, -slope.y * calm));
  // A fixed count (CONTACTS) with far-away entries beyond the used ones: the software rasteriser
  // runs a loop of constant length far faster than one of uniform length.
  // The distance to the nearest footprint, below zero inside one. A footprint is a bounding box,
  // so its corners are rounded: the foam round a round island is then round too, and a box
  // still foams at its corners, which lie within the foam's reach.
  float shallow = 0.0;
  float foam = 0.0;
#if CONTACTS > 0
  float d = 1e4;
  for (int i = 0; i < CONTACTS; ++i) {
    vec4 k = uContacts[i];
    float r = min(k.z, k.w) * 0.8;
    vec2 q = abs(p - k.xy) - k.zw + r;
    d = min(d, length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r);
  }
  // Past 7 units (DrawList::kWaterReach) a footprint leaves the water as it is: the view's pieces
  // that no footprint reaches draw with none.
  shallow = 1.0 - smoothstep(0.0, 7.0, d);
  float reach = 1.7 + 0.5 * sin(uTime * 2.3 - d * 2.2) + ripple * 4.0;
  foam = 1.0 - smoothstep(reach * 0.4, reach, d);
  // Inside a footprint the thing itself mostly hides the water, but not under a thin falling
  // sheet or round the corners of a round island's box: there the foam churns in broken patches
  // instead of lying there as a flat white slab.
  // (Only near a footprint, so the far water skips the extra look-up.)
  if (d < 0.8) {
    // The noise texture spans 0.85 to 1.
    float churn = (texture(uTex, p * 0.31 + vec2(0.0, uTime * 0.35)).r - 0.85) * 6.7 + 0.3 * sin(uTime * 3.7 + p.x * 1.9);
    foam *= mix(1.0, smoothstep(0.3, 0.7, churn), smoothstep(0.8, -0.8, d));
  }
#endif
  vec3 deep = mix(uColor.rgb, Deep(uColor.rgb), uDepthTint);
  vec3 c = mix(deep, mix(uColor.rgb, vec3(1.0), 0.12), shallow * 0.55);
  float f = 1.0 - clamp(dot(n, v), 0.0, 1.0);
  c = mix(c, uColor.rgb, f * f * f * 0.3);
  c *= 1.0 + ripple * 0.5 * calm + (slope.x + slope.y) * 0.35 * calm;
  float g = max(dot(n, normalize(v - uLightDir)), 0.0);
  g *= g; g *= g; g *= g; g *= g; g *= g; g *= g;
  c += uLightColor * g * 0.7 * calm;
  c = mix(c, vec3(1.0), foam * 0.85);
  float alpha = mix(0.94, 0.6, shallow) * clamp(uColor.a, 0.0, 1.0);
  fragColor = vec4(c, max(alpha, foam * 0.95));
#endif
}
)";
}

const char* ShaderSources::SpriteVertex() {
  return R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMVP;
out vec2 vUV;
out vec4 vColor;
void main() {
  gl_Position = uMVP * vec4(aPos, 1.0);
  vUV = aUV;
  vColor = aColor;
}
)";
}

// Discards at SpriteBatch::kClearAlpha, at and below which the interface draws no image or label.
const char* ShaderSources::SpriteFragment() {
  return R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUV) * vColor;
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";
}

// Vertex colours only: the backdrop's sky, hills and clouds, drawn with the sprite vertices.
const char* ShaderSources::ColorFragment() {
  return R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";
}

}  // namespace platform
