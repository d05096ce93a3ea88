#include "platform/render/DrawList.h"

#include <algorithm>
#include <tuple>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Canvas.h"

namespace platform {

void DrawList::Clear() {
  opaque.clear();
  outlines.clear();
  shadows.clear();
  late.clear();
  items_.clear();
  boxes_.clear();
  objectCount = 0;
}

void DrawList::Build(Engine& engine, const Camera& camera) {
  Clear();
  const glm::vec3 eye = camera.transform().position();
  CollectMeshes(engine, eye);
  CollectEffects(engine, eye);
  CollectShadows(engine);
  BatchOpaque();
  BatchOutlines();
  std::stable_sort(late.begin(), late.end(), [](const LateItem& a, const LateItem& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });
}

void DrawList::CollectMeshes(Engine& engine, const glm::vec3& eye) {
  for (const auto& o : engine.objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    const MeshRenderer* r = o->GetComponent<MeshRenderer>();
    const MeshFilter* f = o->GetComponent<MeshFilter>();
    if (!r || !f || !r->enabled() || !f->mesh) continue;
    ++objectCount;
    const Material& m = r->currentMaterial();
    const glm::mat4 model = o->transform().localToWorldMatrix();
    const glm::vec3 center = glm::vec3(model * glm::vec4((f->mesh->boundsMin() + f->mesh->boundsMax()) * 0.5f, 1.0f));
    const Outline* outline = o->GetComponentInParent<Outline>();
    if (outline && !outline->isActiveAndEnabled()) outline = nullptr;
    const int queue = m.queue();
    if (queue >= Material::kFirstTransparentQueue) {
      LateItem li;
      li.kind = LateItem::Kind::Mesh;
      li.queue = queue;
      li.distance = glm::distance(center, eye);
      li.mesh = {f->mesh.get(), &m, queue, {model}};
      late.push_back(std::move(li));
      if (outline) items_.push_back({f->mesh.get(), nullptr, queue, model, outline, 0.0f});
    } else {
      items_.push_back({f->mesh.get(), &m, queue, model, outline, glm::distance(center, eye)});
    }
    if (r->receiveShadows) {
      // World bounds for blob shadows to land on.
      glm::vec3 lo(1e30f), hi(-1e30f);
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 c((k & 1) ? f->mesh->boundsMax().x : f->mesh->boundsMin().x,
                          (k & 2) ? f->mesh->boundsMax().y : f->mesh->boundsMin().y,
                          (k & 4) ? f->mesh->boundsMax().z : f->mesh->boundsMin().z);
        const glm::vec3 w = glm::vec3(model * glm::vec4(c, 1.0f));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
      }
      boxes_.push_back({lo, hi, o.get()});
    }
  }
}

void DrawList::CollectEffects(Engine& engine, const glm::vec3& eye) {
  for (const auto& o : engine.objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    const glm::vec3 p = o->transform().position();
    const float d = glm::distance(p, eye);
    for (const auto& c : o->components()) {
      if (!c->enabled()) continue;
      LateItem li;
      li.distance = d;
      if (auto* t = dynamic_cast<const TrailRenderer*>(c.get())) {
        if (t->points().empty()) continue;
        li.kind = LateItem::Kind::Trail;
        li.trail = t;
        li.queue = std::max(t->currentMaterial().queue(), Material::kQueueTransparent);
      } else if (auto* l = dynamic_cast<const LineRenderer*>(c.get())) {
        if (l->positionCount() < 2) continue;
        li.kind = LateItem::Kind::Line;
        li.line = l;
        li.queue = std::max(l->currentMaterial().queue(), Material::kQueueTransparent);
      } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c.get())) {
        if (ps->particles().empty()) continue;
        li.kind = LateItem::Kind::Particles;
        li.particles = ps;
        li.queue = std::max(ps->currentMaterial().queue(), Material::kQueueTransparent);
      } else if (auto* cv = dynamic_cast<Canvas*>(c.get())) {
        if (cv->renderMode != Canvas::RenderMode::World) continue;
        const Transform* parent = o->transform().parent();
        if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
        li.kind = LateItem::Kind::WorldCanvas;
        li.canvas = cv;
        li.queue = Material::kQueueTransparent;
      } else {
        continue;
      }
      late.push_back(std::move(li));
    }
  }
}

void DrawList::CollectShadows(Engine& engine) {
  for (const auto& o : engine.objects()) {
    if (o->destroyPending() || !o->activeInHierarchy()) continue;
    const BlobShadow* s = o->GetComponent<BlobShadow>();
    if (!s || !s->enabled()) continue;
    const glm::vec3 p = o->transform().position();
    float ground = -1e30f;
    for (const Box& b : boxes_) {
      const auto* owner = static_cast<const GameObject*>(b.owner);
      if (owner == o.get() || owner->transform().IsChildOf(o->transform())) continue;
      if (p.x < b.min.x || p.x > b.max.x || p.z < b.min.z || p.z > b.max.z) continue;
      if (b.max.y <= p.y + 1e-3f && b.max.y > ground) ground = b.max.y;
    }
    const float height = p.y - ground;
    if (ground < -1e29f || height > s->maxDistance) continue;
    const float fade = 1.0f - std::clamp(height / std::max(s->maxDistance, 1e-3f), 0.0f, 1.0f);
    shadows.push_back({{p.x, ground + 0.02f, p.z}, s->size * 0.5f * (0.6f + 0.4f * fade), s->opacity * fade});
  }
}

void DrawList::BatchOpaque() {
  std::vector<const Item*> sorted;
  sorted.reserve(items_.size());
  for (const Item& i : items_) {
    if (i.material) sorted.push_back(&i);
  }
  auto key = [](const Item* i) { return std::make_tuple(i->queue, i->material, i->mesh, i->outline != nullptr); };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const Item* a, const Item* b) { return key(a) < key(b); });
  for (const Item* i : sorted) {
    const MeshBatch* last = opaque.empty() ? nullptr : &opaque.back();
    if (!last || std::make_tuple(last->queue, last->material, last->mesh, last->marksStencil) != key(i)) {
      opaque.push_back({i->mesh, i->material, i->queue, {}, i->outline != nullptr});
    }
    opaque.back().models.push_back(i->model);
  }
}

void DrawList::BatchOutlines() {
  std::vector<const Item*> sorted;
  for (const Item& i : items_) {
    if (i.outline) sorted.push_back(&i);
  }
  auto batchKey = [](const OutlineBatch& b) {
    return std::make_tuple(b.mesh, static_cast<int>(b.mode), b.color.r, b.color.g, b.color.b, b.color.a, b.width, b.premarked);
  };
  auto batchOf = [](const Item* i) {
    return OutlineBatch{i->mesh, i->outline->mode, i->outline->outlineColor, i->outline->outlineWidth, {}, i->material != nullptr};
  };
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](const Item* a, const Item* b) { return batchKey(batchOf(a)) < batchKey(batchOf(b)); });
  for (const Item* i : sorted) {
    OutlineBatch next = batchOf(i);
    if (outlines.empty() || batchKey(outlines.back()) != batchKey(next)) outlines.push_back(std::move(next));
    outlines.back().models.push_back(i->model);
  }
}

}  // namespace platform
