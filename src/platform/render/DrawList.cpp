/*
 * Gathers what one camera draws in a frame and sorts it into batches. Build empties the lists,
 * takes the view from the camera, walks the enabled renderers and effects, then sorts and groups.
 * Meshes in opaque queues pass through items_ into batches of model matrices sharing mesh and
 * material, while transparent meshes and effects become single entries in late. The boxes noted on
 * the way feed the blob shadows and the water contacts, so meshes must be collected first. Matrix
 * lists return to a spare pool in Clear and serve the next Build.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <tuple>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"

namespace platform {

namespace {

constexpr std::size_t kPrefetchAhead = 4;

// Asks the cache for every line of `object` ahead of its use.
template <class T>
void Prefetch(const T& object) {
  constexpr std::size_t kLine = 64;
  const char* p = reinterpret_cast<const char*>(&object);
  // A prefetch is only a hint: it changes no state, so fetching an object that is then skipped
  // costs time and nothing else.
  for (std::size_t at = 0; at < sizeof(T); at += kLine) __builtin_prefetch(p + at);
}

// Scene order of a component: its object's arrival, then its own.
std::uint64_t SceneOrder(const Component& c) { return (c.gameObject().serial() << 24) + (c.serial() & 0xFFFFFF); }

// The world box round a mesh drawn with `model`: the local box's centre moved, its half sizes
// through the absolute values of the matrix.
void WorldBounds(const Mesh& mesh, const glm::mat4& model, glm::vec3& lo, glm::vec3& hi) {
  const glm::vec3 centre = glm::vec3(model * glm::vec4((mesh.boundsMin() + mesh.boundsMax()) * 0.5f, 1.0f));
  const glm::vec3 half = (mesh.boundsMax() - mesh.boundsMin()) * 0.5f;
  glm::vec3 extent(0.0f);
  // Absolute values keep the box round the mesh under any turn: a unit cube turned 45 degrees
  // about Y gets an x half size of 0.707 * 0.5 + 0.707 * 0.5 = 0.707.
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(glm::vec3(model[axis])) * half[axis];
  lo = centre - extent;
  hi = centre + extent;
}

}  // namespace

// Hands out an empty list, from the spares if there is one. It belongs to the batch that takes it
// until Clear gives it back.
std::vector<glm::mat4> DrawList::TakeModels() {
  std::vector<glm::mat4> m;
  if (!spare_.empty()) {
    m = std::move(spare_.back());
    spare_.pop_back();
  }
  // Which batch gets which spare list changes from frame to frame with the sort, so every list is
  // made as large as the largest batch so far: a settled scene then never grows one.
  m.reserve(mostModels_);
  return m;
}

void DrawList::Recycle(std::vector<glm::mat4>& models) {
  mostModels_ = std::max(mostModels_, models.size());
  // clear() drops the matrices but keeps the storage, which is what makes the spare worth keeping.
  models.clear();
  spare_.push_back(std::move(models));
}

// The matrix lists must be recycled before their batches are cleared, or their storage would be
// freed with them and allocated afresh next frame.
void DrawList::Clear() {
  for (MeshBatch& b : opaque) Recycle(b.models);
  for (OutlineBatch& b : outlines) Recycle(b.models);
  for (LateItem& li : late) Recycle(li.mesh.models);
  opaque.clear();
  outlines.clear();
  shadows.clear();
  late.clear();
  contacts.clear();
  waterPieces.clear();
  items_.clear();
  boxes_.clear();
  objectCount = 0;
  visibleCount = 0;
}

// The order of calls matters. The view members come first, as culling and pixel sizes read them;
// shadows need the finished boxes_, and water contacts need both boxes_ and the meshes in late.
// The batching steps keep pointers into items_, so nothing may be added to it once they begin. The
// results point at live meshes, materials and components and do not own them.
void DrawList::Build(Engine& engine, const Camera& camera, int viewportHeight) {
  Clear();
  const glm::vec3 eye = camera.transform().position();
  viewProj_ = camera.ViewProjection();
  view_ = Frustum(viewProj_);
  forward_ = camera.transform().forward();
  // Pixels that one unit covers at depth 1: with a height of 1080 and a 60 degree view, 540 /
  // 0.577 is about 935, so at depth 10 a unit covers about 93.
  pixelsPerUnit_ = static_cast<float>(viewportHeight) * 0.5f / std::tan(glm::radians(camera.verticalFieldOfView()) * 0.5f);
  CollectMeshes(engine, eye);
  CollectEffects(engine, eye);
  CollectShadows(engine);
  CollectWaterContacts(eye);
  BatchOpaque();
  BatchOutlines();
  // Within a queue the farthest goes first, so nearer see-through things blend over it; scene
  // order settles ties, so equal distances do not flicker between frames. Water entries can be
  // moved freely, since they refer to their contacts and pieces by index.
  std::sort(late.begin(), late.end(), [](const LateItem& a, const LateItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
}

void DrawList::CollectMeshes(Engine& engine, const glm::vec3& eye) {
  const auto renderers = engine.Enabled<MeshRenderer>();
  const std::size_t n = renderers.size();
  for (std::size_t i = 0; i < n; ++i) {
    const MeshRenderer* r = renderers[i];
    // The objects lie apart in memory, and waiting for each one's state was most of this loop's
    // time: the object a few places ahead is fetched while this one is read.
    if (i + kPrefetchAhead < n) Prefetch(renderers[i + kPrefetchAhead]->gameObject());
    const GameObject& o = r->gameObject();
    if (o.destroyPending()) continue;
    const MeshFilter* f = r->meshFilter();
    if (!f || !f->mesh) continue;
    ++objectCount;
    const Material& m = r->currentMaterial();
    const glm::mat4 model = o.transform().localToWorldMatrix();
    // World bounds for blob shadows to land on and for water to foam round, kept for what is out
    // of view too: a shadow in view may fall on it.
    glm::vec3 lo, hi;
    WorldBounds(*f->mesh, model, lo, hi);
    boxes_.push_back({lo, hi, &o, r->receiveShadows, IsWater(m)});
    if (!view_.Overlaps(lo, hi)) continue;
    ++visibleCount;
    const glm::vec3 center = (lo + hi) * 0.5f;
    // The pixel size picks the shape to draw, while the box stays that of the filter's own mesh.
    // Batches go by the picked shape, so one mesh seen at two sizes may fill two batches.
    const Mesh* mesh = &f->mesh->ShapeFor(PixelsAcross(lo, hi, eye));
    const Outline* outline = o.GetComponentInParent<Outline>();
    // The outline may sit on a parent and so cover a whole group of meshes. A disabled one counts
    // as none.
    if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
    const int queue = m.queue();
    const std::uint64_t order = SceneOrder(*r);
    // A see-through mesh stays an entry of its own with a single matrix, because sharing a batch
    // would stop it from being sorted by distance against the others.
    if (queue >= Material::kFirstTransparentQueue) {
      LateItem li;
      li.kind = LateItem::Kind::Mesh;
      li.queue = queue;
      li.distance = glm::distance(center, eye);
      li.order = order;
      li.mesh = {mesh, &m, queue, TakeModels()};
      li.mesh.models.push_back(model);
      late.push_back(std::move(li));
      // The null material marks an item that is here for its outline alone: BatchOpaque passes
      // over it and BatchOutlines records it as not premarked.
      if (outline) items_.push_back({mesh, nullptr, queue, model, outline, 0.0f, order});
    } else {
      items_.push_back({mesh, &m, queue, model, outline, glm::distance(center, eye), order});
    }
  }
}

float DrawList::PixelsAcross(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& eye) const {
  // The box's round sphere at its nearest depth along the view: never less than it shows.
  const float radius = glm::length(hi - lo) * 0.5f;
  // With a radius of 1 and a centre 11 units ahead the depth is 10, so at 935 pixels per unit the
  // result is 2 * 935 / 10 = 187.
  const float depth = glm::dot((lo + hi) * 0.5f - eye, forward_) - radius;
  // The eye is inside the sphere or past it, where the division would give a huge or negative
  // size; infinity stands for as large as can be.
  if (depth <= 1e-3f) return std::numeric_limits<float>::infinity();
  return 2.0f * radius * pixelsPerUnit_ / depth;
}

bool DrawList::IsWater(const Material& m) { return m.shader == "water" || m.shader == "waterFlat"; }

// Gives each water mesh its own unbroken run in contacts, from contactFirst for contactCount
// entries. A contact holds the centre of a box in world x and z, then its half sizes along them.
void DrawList::CollectWaterContacts(const glm::vec3& eye) {
  for (LateItem& li : late) {
    if (li.kind != LateItem::Kind::Mesh || !IsWater(*li.mesh.material)) continue;
    glm::vec3 lo, hi;
    WorldBounds(*li.mesh.mesh, li.mesh.models.front(), lo, hi);
    const float surface = hi.y;
    li.contactFirst = static_cast<int>(contacts.size());
    // The nearest few to the camera, kept in order by insertion.
    std::array<float, kMaxWaterContacts> distance{};
    int n = 0;
    for (const Box& b : boxes_) {
      // Only a box that passes through the surface counts: with the surface at 0, one from -1 to
      // 0.5 does and one from -1 to 0 does not. Water is left out so that sheets do not foam round
      // one another.
      if (b.water || b.min.y >= surface || b.max.y <= surface) continue;
      if (b.max.x < lo.x || b.min.x > hi.x || b.max.z < lo.z || b.min.z > hi.z) continue;
      const glm::vec2 centre((b.min.x + b.max.x) * 0.5f, (b.min.z + b.max.z) * 0.5f);
      const float d = glm::distance(centre, glm::vec2(eye.x, eye.z));
      int at = n;
      while (at > 0 && distance[static_cast<std::size_t>(at - 1)] > d) --at;
      // The list is full and this box is no nearer than those in it.
      if (at >= kMaxWaterContacts) continue;
      if (n < kMaxWaterContacts) {
        // Growing at the end is enough, as the run being filled is the last one in contacts.
        contacts.emplace_back();
        ++n;
      }
      // Opens a gap from the back: with distances 3 and 5 held and 4 arriving, 5 moves to the
      // third place and 4 takes the second. In a full list the farthest drops out.
      for (int k = n - 1; k > at; --k) {
        distance[static_cast<std::size_t>(k)] = distance[static_cast<std::size_t>(k - 1)];
        contacts[static_cast<std::size_t>(li.contactFirst + k)] = contacts[static_cast<std::size_t>(li.contactFirst + k - 1)];
      }
      distance[static_cast<std::size_t>(at)] = d;
      contacts[static_cast<std::size_t>(li.contactFirst + at)] =
          glm::vec4(centre, (b.max.x - b.min.x) * 0.5f, (b.max.z - b.min.z) * 0.5f);
    }
    li.contactCount = n;
    CutWater(li, lo, hi);
  }
}

// Returns left, bottom, right and top as shares of the view, 0 to 1, of the contact's box widened
// by kWaterReach. Clip positions from -0.5 to 0.5 become 0.25 to 0.75.
glm::vec4 DrawList::ReachInView(const glm::vec4& contact, float bottom, float top) const {
  const glm::vec2 half = glm::vec2(contact.z, contact.w) + kWaterReach;
  glm::vec2 lo(1.0f), hi(-1.0f);
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of corner choose the side: 1 for x, 2 for height, 4 for z. The contact's y is a
    // world z.
    const glm::vec4 at(contact.x + (corner & 1 ? half.x : -half.x), corner & 2 ? top : bottom,
                       contact.y + (corner & 4 ? half.y : -half.y), 1.0f);
    const glm::vec4 clip = viewProj_ * at;
    // A corner behind the eye: the reach may show anywhere.
    if (clip.w <= 1e-4f) return {0.0f, 0.0f, 1.0f, 1.0f};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    lo = glm::min(lo, ndc);
    hi = glm::max(hi, ndc);
  }
  return glm::clamp(glm::vec4(lo, hi) * 0.5f + 0.5f, 0.0f, 1.0f);
}

// Splits the view into rectangles that each carry the set of contacts reaching them. Cells without
// a contact form pieces too, so together the pieces cover the whole view without overlapping.
void DrawList::CutWater(LateItem& li, const glm::vec3& lo, const glm::vec3& hi) {
  constexpr int kGrid = kWaterGrid;
  std::array<glm::vec4, kMaxWaterContacts> reach;
  for (int k = 0; k < li.contactCount; ++k) {
    reach[static_cast<std::size_t>(k)] = ReachInView(contacts[static_cast<std::size_t>(li.contactFirst + k)], lo.y, hi.y);
  }
  // Each cell: the footprints whose reach overlaps it (a reach wholly out of view is clamped to
  // no width at the view's edge, and overlaps nothing).
  auto cellContacts = [&](int col, int row) {
    const glm::vec4 cell(static_cast<float>(col) / kGrid, static_cast<float>(row) / kGrid,
                         static_cast<float>(col + 1) / kGrid, static_cast<float>(row + 1) / kGrid);
    std::uint32_t bits = 0;
    for (int k = 0; k < li.contactCount; ++k) {
      const glm::vec4& r = reach[static_cast<std::size_t>(k)];
      // Bit k stands for the contact at contactFirst + k. The mask has 32 bits, so
      // kMaxWaterContacts must not go beyond that.
      if (r.x < cell.z && r.z > cell.x && r.y < cell.w && r.w > cell.y) bits |= 1u << k;
    }
    return bits;
  };
  li.pieceFirst = static_cast<int>(waterPieces.size());
  // Runs of cells alike along each row; a run alike straight above a piece grows it upwards.
  for (int row = 0; row < kGrid; ++row) {
    const std::size_t rowStart = waterPieces.size();
    for (int col = 0; col < kGrid;) {
      const std::uint32_t bits = cellContacts(col, row);
      int end = col + 1;
      while (end < kGrid && cellContacts(end, row) == bits) ++end;
      const glm::vec4 rect(static_cast<float>(col) / kGrid, static_cast<float>(row) / kGrid, static_cast<float>(end) / kGrid,
                           static_cast<float>(row + 1) / kGrid);
      std::size_t below = static_cast<std::size_t>(li.pieceFirst);
      // Exact comparison of floats works here because equal edges come from the same division. On
      // a grid of 4, a run over columns 1 and 2 of row 0 is (0.25, 0, 0.75, 0.25); the same run in
      // row 1 raises its top to 0.5. Stopping at rowStart leaves out the pieces begun in this row.
      while (below < rowStart && !(waterPieces[below].contacts == bits && waterPieces[below].rect.x == rect.x &&
                                   waterPieces[below].rect.z == rect.z && waterPieces[below].rect.w == rect.y)) {
        ++below;
      }
      if (below < rowStart) {
        waterPieces[below].rect.w = rect.w;
      } else {
        waterPieces.push_back({rect, bits});
      }
      col = end;
    }
  }
  li.pieceCount = static_cast<int>(waterPieces.size()) - li.pieceFirst;
}

void DrawList::CollectEffects(Engine& engine, const glm::vec3& eye) {
  // Effects sort after meshes of the same queue and distance, as they always have.
  constexpr std::uint64_t kEffects = std::uint64_t(1) << 63;
  // The returned reference is good only until late grows again, so each caller fills in its
  // pointer at once.
  auto item = [&](const Component& c, LateItem::Kind kind, int queue) -> LateItem& {
    LateItem& li = late.emplace_back();
    li.kind = kind;
    li.queue = queue;
    li.distance = glm::distance(c.transform().position(), eye);
    li.order = kEffects | SceneOrder(c);
    // Clear recycles the list of each late entry, so effects take one as well; otherwise the pool
    // would gain a list per effect every frame.
    li.mesh.models = TakeModels();
    return li;
  };
  for (const TrailRenderer* t : engine.Enabled<TrailRenderer>()) {
    if (t->gameObject().destroyPending() || t->points().empty()) continue;
    item(*t, LateItem::Kind::Trail, std::max(t->currentMaterial().queue(), Material::kQueueTransparent)).trail = t;
  }
  for (const LineRenderer* l : engine.Enabled<LineRenderer>()) {
    if (l->gameObject().destroyPending() || l->positionCount() < 2) continue;
    item(*l, LateItem::Kind::Line, std::max(l->currentMaterial().queue(), Material::kQueueTransparent)).line = l;
  }
  for (const ParticleSystem* ps : engine.Enabled<ParticleSystem>()) {
    if (ps->gameObject().destroyPending() || ps->particles().empty()) continue;
    item(*ps, LateItem::Kind::Particles, std::max(ps->currentMaterial().queue(), Material::kQueueTransparent)).particles = ps;
  }
  for (Canvas* cv : engine.Enabled<Canvas>()) {
    if (cv->gameObject().destroyPending() || cv->renderMode != Canvas::RenderMode::World) continue;
    const Transform* parent = cv->transform().parent();
    // A canvas beneath another canvas gets no entry of its own.
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
    item(*cv, LateItem::Kind::WorldCanvas, Material::kQueueTransparent).canvas = cv;
  }
}

void DrawList::CollectShadows(Engine& engine) {
  for (const BlobShadow* s : engine.Enabled<BlobShadow>()) {
    const GameObject& o = s->gameObject();
    if (o.destroyPending()) continue;
    const glm::vec3 p = o.transform().position();
    // A height far below any real ground means that nothing was found; the test after the loop
    // looks for it.
    float ground = -1e30f;
    for (const Box& b : boxes_) {
      if (!b.receivesShadows) continue;
      if (p.x < b.min.x || p.x > b.max.x || p.z < b.min.z || p.z > b.max.z) continue;
      // The small margin lets an object whose origin lies right on a surface still find it. Of the
      // tops that pass, the highest wins.
      if (b.max.y > p.y + 1e-3f || b.max.y <= ground) continue;
      // Last, as it walks up the owner's parents: the caster's own parts take no shadow.
      const auto* owner = static_cast<const GameObject*>(b.owner);
      if (owner == &o || owner->transform().IsChildOf(o.transform())) continue;
      ground = b.max.y;
    }
    const float height = p.y - ground;
    if (ground < -1e29f || height > s->maxDistance) continue;
    // With a maxDistance of 20 and a height of 5 the fade is 0.75, giving 0.9 of the full radius
    // and 0.75 of the opacity. The lower bound on the divisor covers a maxDistance of 0.
    const float fade = 1.0f - std::clamp(height / std::max(s->maxDistance, 1e-3f), 0.0f, 1.0f);
    // The slight lift keeps the shadow from fighting the ground for depth.
    shadows.push_back({{p.x, ground + 0.02f, p.z}, s->size * 0.5f * (0.6f + 0.4f * fade), s->opacity * fade});
  }
}

bool DrawList::Silhouetted(const Outline* outline) {
  return outline && (outline->mode == Outline::Mode::OutlineAndSilhouette || outline->mode == Outline::Mode::SilhouetteOnly);
}

// Points items whose materials look alike at one of those materials, so that they can share a
// batch. If A and B look alike and C differs, A and B both map to A and C to itself.
void DrawList::ShareLooks() {
  lookOf_.clear();
  for (const Item& i : items_) {
    if (i.material) lookOf_.emplace_back(i.material, nullptr);
  }
  // Sorting brings repeats together for unique and also serves the binary search below. Filling in
  // the looks later leaves the order intact, as the materials are distinct by then.
  std::sort(lookOf_.begin(), lookOf_.end());
  lookOf_.erase(std::unique(lookOf_.begin(), lookOf_.end()), lookOf_.end());
  looks_.clear();
  for (auto& [material, look] : lookOf_) {
    // The main colour tells most looks apart before the whole comparison.
    const glm::vec4 color = material->GetColor();
    for (const Look& l : looks_) {
      if (l.color == color && l.material->LooksLike(*material)) {
        look = l.material;
        break;
      }
    }
    if (!look) {
      looks_.push_back({material, color});
      look = material;
    }
  }
  for (Item& i : items_) {
    if (!i.material) continue;
    // Each material among the items was entered above, so the search lands on its own entry.
    const auto at = std::lower_bound(lookOf_.begin(), lookOf_.end(), i.material,
                                     [](const auto& entry, const Material* m) { return entry.first < m; });
    i.material = at->second;
  }
}

void DrawList::BatchOpaque() {
  ShareLooks();
  sorted_.clear();
  for (const Item& i : items_) {
    if (i.material) sorted_.push_back(&i);
  }
  // Whatever splits a batch must be in this key, in the same order as in the comparison with the
  // last batch below.
  auto key = [](const Item* i) {
    return std::make_tuple(Silhouetted(i->outline), i->queue, i->material, i->mesh, i->outline != nullptr);
  };
  // Within a queue, materials of one shader and palette come together, so the renderer changes
  // programs as seldom as it can.
  auto family = [](const Item* i) {
    return std::tuple<bool, int, const std::string&, Material::Palette>(Silhouetted(i->outline), i->queue, i->material->shader,
                                                                        i->material->palette);
  };
  // Sorting by family first cannot break up a run of equal keys, since the material fixes both
  // shader and palette. Silhouetted meshes come after all the others, whatever their queue.
  std::sort(sorted_.begin(), sorted_.end(), [&](const Item* a, const Item* b) {
    const auto fa = family(a), fb = family(b);
    if (fa != fb) return fa < fb;
    const auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a->order < b->order;
  });
  for (const Item* i : sorted_) {
    const MeshBatch* last = opaque.empty() ? nullptr : &opaque.back();
    if (!last || std::make_tuple(last->marksShows, last->queue, last->material, last->mesh, last->marksStencil) != key(i)) {
      opaque.push_back({i->mesh, i->material, i->queue, TakeModels(), i->outline != nullptr, Silhouetted(i->outline)});
    }
    opaque.back().models.push_back(i->model);
  }
}

void DrawList::BatchOutlines() {
  sorted_.clear();
  for (const Item& i : items_) {
    if (i.outline) sorted_.push_back(&i);
  }
  if (sorted_.empty()) return;
  // Compares the outline's values and not its component, so separate outlines set up alike share a
  // batch.
  auto batchKey = [](const OutlineBatch& b) {
    return std::make_tuple(b.mesh, static_cast<int>(b.mode), b.color.r, b.color.g, b.color.b, b.color.a, b.width, b.premarked);
  };
  auto batchOf = [](const Item* i) {
    // The matrix list stays empty here because this also runs for each comparison of the sort;
    // only a batch that is kept takes a spare.
    return OutlineBatch{i->mesh, i->outline->mode, i->outline->outlineColor, i->outline->outlineWidth, {}, i->material != nullptr};
  };
  std::sort(sorted_.begin(), sorted_.end(), [&](const Item* a, const Item* b) {
    const auto ka = batchKey(batchOf(a)), kb = batchKey(batchOf(b));
    return ka != kb ? ka < kb : a->order < b->order;
  });
  for (const Item* i : sorted_) {
    OutlineBatch next = batchOf(i);
    if (outlines.empty() || batchKey(outlines.back()) != batchKey(next)) {
      next.models = TakeModels();
      outlines.push_back(std::move(next));
    }
    outlines.back().models.push_back(i->model);
  }
}

}  // namespace platform
