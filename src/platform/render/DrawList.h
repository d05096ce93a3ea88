#pragma once
// The renderer's own work before any GL call: read the engine's lists of what draws (no scene
// walk), sort it into the queue order, and batch opaque meshes that share mesh and material into
// instanced draws (materials alike in every property count as one). The lists and their matrices are kept from frame to frame, so a frame that
// draws no more than the one before allocates nothing.
// Meshes whose bounds lie wholly outside the camera's view are left out; those that cover few
// pixels draw their distant shape (Mesh::ShapeFor).
// Order: queues up to 2500 front to back by batch (silhouetted objects after all of them), then outlines, then later queues (3000,
// 3800, ...) back to front within each queue. A water surface also gets the footprints of the
// things that stand in it (for its foam), the nearest to the camera first, and the view cut into
// pieces each naming the footprints whose foam can reach into it: the water shades each piece
// reading only those, and most of a wide sea reads none.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/Frustum.h"
#include "platform/render/Outline.h"

namespace platform {

class Engine;
class Camera;
class Mesh;
class Material;
class TrailRenderer;
class LineRenderer;
class ParticleSystem;
class Canvas;

struct MeshBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  int queue = 0;
  std::vector<glm::mat4> models;
  // Outlined objects mark their whole area in the stencil while they draw.
  bool marksStencil = false;
  // Silhouetted ones (an outline that shows them through what hides them) draw after every other
  // opaque batch and mark instead where they show.
  bool marksShows = false;
};

struct OutlineBatch {
  const Mesh* mesh = nullptr;
  Outline::Mode mode = Outline::Mode::OutlineAll;
  glm::vec4 color{1.0f};
  float width = 1.0f;
  std::vector<glm::mat4> models;
  // True when the opaque pass already marked these objects in the stencil (for a silhouette,
  // where they show).
  bool premarked = false;
};

struct ShadowDraw {
  glm::vec3 center;
  float radius;
  float alpha;
};

// A rectangle of the view a water surface draws in (x0, y0, x1, y1 in 0..1 from the bottom left),
// and which of its footprints reach into it: bit k for its k-th entry.
struct WaterPiece {
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};
  std::uint32_t contacts = 0;
};

struct LateItem {
  enum class Kind { Mesh, Trail, Line, Particles, WorldCanvas };
  Kind kind = Kind::Mesh;
  int queue = 0;
  float distance = 0.0f;
  // Items at the same queue and distance keep the scene's order: meshes first, then effects.
  std::uint64_t order = 0;
  MeshBatch mesh;  // Kind::Mesh: one object
  // Kind::Mesh on a water shader: its entries in DrawList::contacts and DrawList::waterPieces.
  int contactFirst = 0;
  int contactCount = 0;
  int pieceFirst = 0;
  int pieceCount = 0;
  const TrailRenderer* trail = nullptr;
  const LineRenderer* line = nullptr;
  const ParticleSystem* particles = nullptr;
  Canvas* canvas = nullptr;
};

class DrawList {
 public:
  // `viewportHeight` in pixels: how large things show.
  void Build(Engine& engine, const Camera& camera, int viewportHeight);
  void Clear();

  std::vector<MeshBatch> opaque;
  std::vector<OutlineBatch> outlines;
  std::vector<ShadowDraw> shadows;
  std::vector<LateItem> late;
  // Where things cross a water surface: (centre x, centre z, half width x, half width z) of
  // their bounds, at most kMaxWaterContacts for each surface.
  static constexpr int kMaxWaterContacts = 8;
  std::vector<glm::vec4> contacts;
  std::vector<WaterPiece> waterPieces;
  // How far from a footprint the water still shows it (its shallows); the view is cut into
  // kWaterGrid by kWaterGrid cells for the pieces.
  static constexpr float kWaterReach = 7.0f;
  static constexpr int kWaterGrid = 8;
  int objectCount = 0;
  // Of those, the ones whose bounds reach into the camera's view; the rest are not drawn.
  int visibleCount = 0;

  // Whether a material's shader draws water (with foam where things cross it).
  static bool IsWater(const Material& m);

 private:
  struct Item {
    const Mesh* mesh;
    const Material* material;
    int queue;
    glm::mat4 model;
    const Outline* outline;
    float distance;
    std::uint64_t order;
  };
  void CollectMeshes(Engine& engine, const glm::vec3& eye);
  // How many pixels across a box in view shows, at most.
  float PixelsAcross(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& eye) const;
  void CollectEffects(Engine& engine, const glm::vec3& eye);
  void CollectShadows(Engine& engine);
  void CollectWaterContacts(const glm::vec3& eye);
  // Cuts the view into the pieces of a water surface between `lo` and `hi` (world bounds).
  void CutWater(LateItem& li, const glm::vec3& lo, const glm::vec3& hi);
  // Where in the view (x0, y0, x1, y1 in 0..1) the water within a footprint's reach can show.
  glm::vec4 ReachInView(const glm::vec4& contact, float bottom, float top) const;
  // Gives items whose materials look alike one of them, so they batch together (objects whose
  // own copies were changed the same way, such as every locked node of a map).
  void ShareLooks();
  void BatchOpaque();
  static bool Silhouetted(const Outline* outline);
  void BatchOutlines();
  // A matrix list for a new batch, taken from those of the previous frame.
  std::vector<glm::mat4> TakeModels();
  void Recycle(std::vector<glm::mat4>& models);
  std::vector<Item> items_;
  std::vector<const Item*> sorted_;
  std::vector<std::vector<glm::mat4>> spare_;
  std::size_t mostModels_ = 0;
  // This frame's materials, each with the first one of its look (by address).
  std::vector<std::pair<const Material*, const Material*>> lookOf_;
  struct Look {
    const Material* material;
    glm::vec4 color;
  };
  std::vector<Look> looks_;
  struct Box {
    glm::vec3 min, max;
    const void* owner;
    bool receivesShadows;
    bool water;
  };
  std::vector<Box> boxes_;
  Frustum view_;
  glm::mat4 viewProj_{1.0f};
  glm::vec3 forward_{0.0f, 0.0f, 1.0f};
  // Pixels a unit covers one unit ahead of the camera.
  float pixelsPerUnit_ = 0.0f;
};

}  // namespace platform
