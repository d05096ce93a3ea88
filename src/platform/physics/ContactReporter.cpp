#include "platform/physics/ContactReporter.h"

#include <algorithm>
#include <memory>
#include <tuple>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/Rigidbody.h"

namespace platform {
namespace {

const PhysicsEntry* EntryOf(const btCollisionObject* o) { return static_cast<const PhysicsEntry*>(o->getUserPointer()); }

glm::vec3 VelocityOf(const Collider& c) {
  const Rigidbody* rb = c.attachedRigidbody();
  return rb ? rb->velocity : glm::vec3(0.0f);
}

bool CanReceive(const GameObject& o, bool flushing) {
  return o.live() && o.activeInHierarchy() && !(flushing && o.destroyPending());
}

}  // namespace

// Components added by a callback join from the next report on. The copy is kept in a reused
// list, except when a flush runs inside a callback.
template <class F>
void ContactReporter::ForEachComponent(GameObject& o, F&& f) {
  std::vector<std::shared_ptr<Component>> local;
  std::vector<std::shared_ptr<Component>>& comps = depth_ == 0 ? scratch_ : local;
  comps.assign(o.components().begin(), o.components().end());
  ++depth_;
  for (const auto& c : comps) {
    if (c->created()) f(*c);
  }
  --depth_;
  comps.clear();
}

bool ContactReporter::Pair::operator<(const Pair& o) const {
  return std::tie(idA, idB, trigger) < std::tie(o.idA, o.idB, o.trigger);
}

void ContactReporter::Report(const std::vector<btPersistentManifold*>& awake, bool atRest) {
  Gather(awake);
  if (objectsChanged_) LookUpObjects();
  // A world at rest, as it was: every contact rests and nothing is to be told.
  if (atRest && current_.empty() && pending_.empty() && AllResting()) return;
  Diff();
  reporting_ = true;
  Deliver(events_, nullptr);
  reporting_ = false;
  events_.clear();
}

void ContactReporter::Gather(const std::vector<btPersistentManifold*>& awake) {
  current_.clear();
  points_.clear();
  for (const btPersistentManifold* manifold : awake) {
    const int n = manifold->getNumContacts();
    if (n == 0) continue;
    // The manifold's place among the dispatcher's: the same order every run.
    const int m = manifold->m_index1a;
    const btCollisionObject* oa = manifold->getBody0();
    const btCollisionObject* ob = manifold->getBody1();
    const PhysicsEntry* ea = EntryOf(oa);
    const PhysicsEntry* eb = EntryOf(ob);
    if (!ea || !eb) continue;
    const bool trigger = ea->trigger || eb->trigger;
    for (int i = 0; i < n; ++i) {
      const btManifoldPoint& pt = manifold->getContactPoint(i);
      Collider* ca = ea->ColliderAt(pt.m_index0);
      Collider* cb = eb->ColliderAt(pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      // Bullet's normal points from B towards A.
      glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
      const btCollisionObject* objectA = oa;
      const btCollisionObject* objectB = ob;
      if (ca->id() > cb->id()) {
        std::swap(ca, cb);
        std::swap(objectA, objectB);
        normal = -normal;
      }
      // Points of one manifold nearly always belong to one pair of colliders.
      if (current_.empty() || current_.back().a != ca || current_.back().b != cb || current_.back().manifold != m) {
        Pair p;
        p.idA = ca->id();
        p.idB = cb->id();
        p.trigger = trigger;
        p.a = ca;
        p.b = cb;
        p.objectA = objectA;
        p.objectB = objectB;
        p.first = static_cast<std::uint32_t>(points_.size());
        p.manifold = m;
        current_.push_back(p);
      }
      points_.push_back({ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f), normal, pt.getDistance()});
      ++current_.back().count;
    }
  }
  // Manifolds come in Bullet's (deterministic) order; reports go in collider order.
  // Pairs of one key keep their gathering order (by manifold, then points); a plain sort with
  // that as the tie-break orders as a stable one would, without a temporary buffer each step.
  std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) {
    if (x < y) return true;
    if (y < x) return false;
    return std::tie(x.manifold, x.first) < std::tie(y.manifold, y.first);
  });
  MergeSplitPairs();
  for (const Pair& p : current_) SortPoints(p);
}

// A pair of colliders met in more than one manifold (compound bodies): one pair, all points.
void ContactReporter::MergeSplitPairs() {
  std::size_t out = 0;
  for (std::size_t i = 0; i < current_.size(); ++i) {
    if (out > 0 && current_[out - 1].SameKey(current_[i])) {
      Pair& into = current_[out - 1];
      const auto first = static_cast<std::uint32_t>(points_.size());
      for (std::size_t k = 0; k < into.count; ++k) points_.push_back(points_[into.first + k]);
      for (std::size_t k = 0; k < current_[i].count; ++k) points_.push_back(points_[current_[i].first + k]);
      into.first = first;
      into.count += current_[i].count;
    } else {
      current_[out++] = current_[i];
    }
  }
  current_.resize(out);
}

// The deepest point first; ties keep Bullet's order. A manifold holds at most four points.
void ContactReporter::SortPoints(const Pair& p) {
  ContactPoint* pts = points_.data() + p.first;
  for (std::size_t i = 1; i < p.count; ++i) {
    for (std::size_t j = i; j > 0 && pts[j].separation < pts[j - 1].separation; --j) std::swap(pts[j], pts[j - 1]);
  }
}

void ContactReporter::LookUpObjects() {
  objectsChanged_ = false;
  for (Pair& p : active_) {
    p.objectA = p.a->entry_ ? p.a->entry_->object.get() : nullptr;
    p.objectB = p.b->entry_ ? p.b->entry_->object.get() : nullptr;
  }
}

// With nothing awake, a pair rests as long as both its sides are still in the world.
bool ContactReporter::AllResting() const {
  for (const Pair& p : active_) {
    if (!p.objectA || !p.objectB) return false;
  }
  return true;
}

void ContactReporter::Diff() {
  // Ends of colliders that left the world since the last report come first.
  events_.swap(pending_);
  pending_.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  next_.clear();
  while (i < active_.size() || j < current_.size()) {
    if (j == current_.size() || (i < active_.size() && active_[i] < current_[j])) {
      if (Resting(active_[i])) {
        next_.push_back(active_[i]);
      } else if (active_[i].toldA || active_[i].toldB) {
        events_.push_back({Kind::End, active_[i]});
      }
      ++i;
    } else if (i == active_.size() || current_[j] < active_[i]) {
      events_.push_back({Kind::Begin, current_[j]});
      next_.push_back(current_[j]);
      ++j;
    } else {
      current_[j].toldA = active_[i].toldA;
      current_[j].toldB = active_[i].toldB;
      const bool begun = current_[j].toldA || current_[j].toldB;
      events_.push_back({begun ? Kind::Stay : Kind::Begin, current_[j]});
      next_.push_back(current_[j]);
      ++i;
      ++j;
    }
  }
  active_.swap(next_);
}

// A contact between two sleeping (or static) sides goes on unreported, as nothing on it moves:
// no stay each step, and no end until one side wakes and finds itself apart.
bool ContactReporter::Resting(const Pair& p) {
  return p.objectA && p.objectB && !p.objectA->isActive() && !p.objectB->isActive();
}

ContactReporter::Pair* ContactReporter::FindActive(const Pair& key) {
  auto it = std::lower_bound(active_.begin(), active_.end(), key);
  return it != active_.end() && it->SameKey(key) ? &*it : nullptr;
}

void ContactReporter::Deliver(std::vector<Event>& events, Collider* flushed) {
  // Indexed: ends caused by a callback (a collider disabled mid-report) join the same list.
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (&events == &events_) cursor_ = i;
    if (events[i].dead || !Admit(events[i])) continue;
    const Event e = events[i];
    DeliverOne(e, true, flushed);
    if (!events[i].dead) DeliverOne(e, false, flushed);
    if (reporting_ && !pending_.empty()) {
      events.insert(events.end(), pending_.begin(), pending_.end());
      pending_.clear();
    }
  }
}

// A contact found in the step is reported to both sides, even when the first side's callback
// takes a collider out of the world; its end then follows for both.
bool ContactReporter::Admit(const Event& e) {
  if (e.kind == Kind::End) return true;
  Pair* live = FindActive(e.pair);
  if (!live || !e.pair.a->registered_ || !e.pair.b->registered_) return false;
  live->toldA = true;
  live->toldB = true;
  return true;
}

void ContactReporter::DeliverOne(const Event& e, bool toA, Collider* flushed) {
  Collider& self = toA ? *e.pair.a : *e.pair.b;
  Collider& other = toA ? *e.pair.b : *e.pair.a;
  if (e.kind == Kind::End && !(toA ? e.pair.toldA : e.pair.toldB)) return;
  GameObject& receiver = self.gameObject();
  if (!CanReceive(receiver, flushed != nullptr)) return;
  if (e.pair.trigger) {
    const char* hook = e.kind == Kind::Begin ? "OnTriggerEnter" : e.kind == Kind::Stay ? "OnTriggerStay" : "OnTriggerExit";
    ForEachComponent(receiver, [&](Component& c) {
      Engine::CallHook(c, hook, [&] {
        if (e.kind == Kind::Begin) c.OnTriggerEnter(other);
        else if (e.kind == Kind::Stay) c.OnTriggerStay(other);
        else c.OnTriggerExit(other);
      });
    });
    return;
  }
  // The flush runs outside any report, so it needs a collision of its own.
  Collision local;
  Collision& col = flushed ? local : collision_;
  FillCollision(col, e, toA);
  const char* hook = e.kind == Kind::Begin ? "OnCollisionBegin" : e.kind == Kind::Stay ? "OnCollisionStay" : "OnCollisionEnd";
  ForEachComponent(receiver, [&](Component& c) {
    Engine::CallHook(c, hook, [&] {
      if (e.kind == Kind::Begin) c.OnCollisionBegin(col);
      else if (e.kind == Kind::Stay) c.OnCollisionStay(col);
      else c.OnCollisionEnd(col);
    });
  });
}

void ContactReporter::FillCollision(Collision& out, const Event& e, bool toA) const {
  Collider& self = toA ? *e.pair.a : *e.pair.b;
  Collider& other = toA ? *e.pair.b : *e.pair.a;
  out.collider = &other;
  out.rigidbody = other.attachedRigidbody();
  out.gameObject = &other.gameObject();
  out.relativeVelocity = VelocityOf(other) - VelocityOf(self);
  out.contacts.clear();
  if (e.kind == Kind::End) return;
  const auto begin = points_.begin() + static_cast<std::ptrdiff_t>(e.pair.first);
  out.contacts.assign(begin, begin + static_cast<std::ptrdiff_t>(e.pair.count));
  if (!toA) {
    for (ContactPoint& p : out.contacts) p.normal = -p.normal;
  }
}

void ContactReporter::Remove(Collider& collider) {
  std::erase_if(active_, [&](const Pair& p) {
    if (p.a != &collider && p.b != &collider) return false;
    if (p.toldA || p.toldB) pending_.push_back({Kind::End, p});
    return true;
  });
}

void ContactReporter::FlushFor(Collider& collider) {
  std::vector<Event> mine;
  std::erase_if(pending_, [&](const Event& e) {
    if (e.pair.a != &collider && e.pair.b != &collider) return false;
    mine.push_back(e);
    return true;
  });
  // Destroyed in the middle of a report (a scene loaded at once): its ends still to come go now.
  if (reporting_) {
    for (std::size_t i = cursor_; i < events_.size(); ++i) {
      Event& e = events_[i];
      if (e.dead || (e.pair.a != &collider && e.pair.b != &collider)) continue;
      e.dead = true;
      if (e.kind == Kind::End && i > cursor_) mine.push_back(e);
    }
  }
  const bool wasReporting = reporting_;
  reporting_ = false;
  Deliver(mine, &collider);
  reporting_ = wasReporting;
}

void ContactReporter::Clear() {
  active_.clear();
  pending_.clear();
  events_.clear();
}

}  // namespace platform
