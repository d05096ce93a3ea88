#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <LinearMath/btTransformUtil.h>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactReporter.h"
#include "platform/physics/PhysicsEntry.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ScaledShape.h"
#include "platform/physics/SteppedWorld.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// Collision groups: which kinds of object meet. Static and kinematic solids never meet each
// other; a trigger reports only when a body takes part, as a static trigger and a static solid
// standing in each other are level layout, not an event.
enum Group : int {
  kDynamic = 1 << 0,
  kKinematic = 1 << 1,
  kStatic = 1 << 2,
  kStaticTrigger = 1 << 3,
  kBodyTrigger = 1 << 4,
};
constexpr int kAllGroups = kDynamic | kKinematic | kStatic | kStaticTrigger | kBodyTrigger;

int MaskOf(int group) {
  switch (group) {
    case kKinematic: return kDynamic | kStaticTrigger | kBodyTrigger;
    case kStatic: return kDynamic | kBodyTrigger;
    case kStaticTrigger: return kDynamic | kKinematic | kBodyTrigger;
    default: return kAllGroups;
  }
}

// Our drag divides the velocity by (1 + drag·dt) each step; Bullet scales it by (1 − d)^dt.
float BulletDamping(float drag, float dt) {
  if (drag <= 0.0f) return 0.0f;
  const float perStep = 1.0f / (1.0f + drag * dt);
  return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

// A mass of zero would make Bullet treat the body as static.
constexpr float kMinMass = 1e-6f;
// Rays of unlimited length are cut here, where single precision still resolves centimetres.
constexpr float kMaxRayLength = 1e5f;

int Depth(const GameObject& o) {
  int d = 0;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) ++d;
  return d;
}

}  // namespace

struct PhysicsWorld::Impl final : TransformWatcher {
  explicit Impl(Engine& e)
      : engine(e),
        dispatcher(&config),
        world(&dispatcher, &broadphase, &solver, &config) {
    // Sleeping bodies keep their boxes; what we move by hand updates its own.
    world.setForceUpdateAllAabbs(false);
    // Overlap is pushed out by moving the body, never by giving it speed, and mostly within
    // one step: a landing neither sinks in and climbs out over a third of a second, nor hops.
    world.getSolverInfo().m_erp2 = 0.8f;
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
  }

  Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  SteppedWorld world;
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  std::vector<std::unique_ptr<PhysicsEntry>> entries;
  std::vector<PhysicsEntry*> bodies;  // the entries of rigid bodies, in the order of `entries`
  std::unordered_map<GameObject*, std::vector<PhysicsEntry*>> byOwner;
  std::vector<Transform*> moved;  // watched transforms moved since the last sync
  std::vector<Ref<GameObject>> dirty;
  std::unordered_set<const GameObject*> dirtySet;  // the same objects, to keep the list unique
  std::vector<std::pair<int, PhysicsEntry*>> writeOrder;
  std::vector<PhysicsEntry*> carriedRiders;  // riders whose carry is put right after the step
  std::vector<PhysicsEntry*> carried;        // what a platform took along in the last step
  std::vector<Collider*> colliderScratch;
  ContactReporter contacts;
  float stepLength = 0.02f;
  bool anyKinematicMove = false;  // a MovePosition/MoveRotation is carried out this step
  std::uint64_t nextId = 0;

  void TransformMoved(Transform& t) override { moved.push_back(&t); }
  void MarkDirty(GameObject& owner);
  void Unwatch(GameObject& owner);
  void RemoveEntries(GameObject& owner);
  void Rebuild(GameObject& owner);
  PhysicsEntry& MakeEntry(GameObject& owner, Rigidbody* body, const std::vector<Collider*>& colliders, bool trigger);
  void EnableSweeps(btRigidBody& o, btCollisionShape& shape);
  bool NeedsRebuild(const PhysicsEntry& e) const;
  void TakeMove(Transform& t);
  void RebuildDirty();
  void SyncTransform(PhysicsEntry& e);
  void Teleport(PhysicsEntry& e);
  void WakeAround(btRigidBody& object);
  void ApplySettings(PhysicsEntry& e);
  void ApplyMotion(PhysicsEntry& e);
  void CarryRiders();
  void CarryAlong(const PhysicsEntry& platform, const btTransform& delta, Transform& t, bool root);
  void Carry(PhysicsEntry& e, const PhysicsEntry& platform, const btTransform& delta);
  void FinishCarry();
  bool WriteBack();
  void WriteBackOne(PhysicsEntry& e);
  enum class SyncFor { kQuery, kFields, kStep };
  void Sync(SyncFor what);
};

// --- structure ------------------------------------------------------------------------------

void PhysicsWorld::Impl::MarkDirty(GameObject& owner) {
  if (dirtySet.insert(&owner).second) dirty.emplace_back(&owner);
}

void PhysicsWorld::Impl::Unwatch(GameObject& owner) {
  if (byOwner.erase(&owner) == 0) return;
  owner.transform().Watch(nullptr);
  std::erase(moved, &owner.transform());
}

void PhysicsWorld::Impl::RemoveEntries(GameObject& owner) {
  Unwatch(owner);
  std::erase_if(bodies, [&](const PhysicsEntry* e) { return e->owner == &owner; });
  std::erase_if(carried, [&](const PhysicsEntry* e) { return e->owner == &owner; });
  std::erase_if(carriedRiders, [&](const PhysicsEntry* e) { return e->owner == &owner; });
  std::erase_if(entries, [&](const std::unique_ptr<PhysicsEntry>& e) {
    if (e->owner != &owner) return false;
    // What rested on it may be asleep and would hang in the air.
    if (!e->trigger) WakeAround(*e->object);
    if (e->body) world.walls().Remove(*e->object);
    world.removeRigidBody(e->object.get());
    world.PosesChanged();
    contacts.ObjectsChanged();
    for (const AppliedCollider& c : e->colliders) c.collider->entry_ = nullptr;
    if (e->body) e->body->entry_ = nullptr;
    return true;
  });
}

void PhysicsWorld::Impl::Rebuild(GameObject& owner) {
  RemoveEntries(owner);
  Rigidbody* body = nullptr;
  for (Rigidbody* rb : owner.GetComponents<Rigidbody>()) {
    if (rb->registered_) {
      body = rb;
      break;
    }
  }
  std::vector<Collider*> solids;
  std::vector<Collider*> triggers;
  for (Collider* c : owner.GetComponents<Collider>()) {
    if (!c->registered_) continue;
    (c->isTrigger ? triggers : solids).push_back(c);
  }
  if (body) {
    PhysicsEntry& be = MakeEntry(owner, body, solids, false);
    for (Collider* t : triggers) {
      PhysicsEntry& te = MakeEntry(owner, nullptr, {t}, true);
      // A body's own trigger never reports the body itself.
      te.object->setIgnoreCollisionCheck(be.object.get(), true);
      be.object->setIgnoreCollisionCheck(te.object.get(), true);
    }
    return;
  }
  for (Collider* s : solids) MakeEntry(owner, nullptr, {s}, false);
  for (Collider* t : triggers) MakeEntry(owner, nullptr, {t}, true);
}

PhysicsEntry& PhysicsWorld::Impl::MakeEntry(GameObject& owner, Rigidbody* body, const std::vector<Collider*>& colliders,
                                            bool trigger) {
  auto e = std::make_unique<PhysicsEntry>();
  const Transform& t = owner.transform();
  e->owner = &owner;
  e->body = body;
  e->attached = body ? body : owner.GetComponent<Rigidbody>();
  e->trigger = trigger;
  e->scale = t.lossyScale();
  for (Collider* c : colliders) {
    const ColliderShape shape = c->shape();
    e->colliders.push_back({c, shape, c->center, c->isTrigger});
    e->shapes.push_back(ScaledShape::From(shape, e->scale).Build());
    c->entry_ = e.get();
  }
  // A lone centred collider is used as it is: cheaper to collide, and Bullet's sweeps for fast
  // bodies only work on plain shapes.
  if (colliders.empty()) {
    e->empty = std::make_unique<btEmptyShape>();
    e->shape = e->empty.get();
  } else if (colliders.size() == 1 && colliders[0]->center == glm::vec3(0.0f)) {
    e->shape = e->shapes[0].get();
  } else {
    e->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
    for (std::size_t i = 0; i < colliders.size(); ++i) {
      const btTransform at(btQuaternion::getIdentity(), ToBt(colliders[i]->center * e->scale));
      e->compound->addChildShape(at, e->shapes[i].get());
    }
    e->shape = e->compound.get();
  }
  const bool dynamic = body && !body->isKinematic;
  const float mass = dynamic ? std::max(body->mass, kMinMass) : 0.0f;
  btVector3 inertia(0, 0, 0);
  if (dynamic) {
    if (colliders.empty()) {
      inertia = btVector3(1, 1, 1) * (0.4f * mass);
    } else {
      e->shape->calculateLocalInertia(mass, inertia);
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->shape, inertia);
  e->object = std::make_unique<btRigidBody>(info);
  btRigidBody& o = *e->object;
  const btTransform pose = ToBt(t.position(), t.rotation());
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  o.setUserPointer(e.get());
  o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  int group = trigger ? (body || owner.GetComponent<Rigidbody>() ? kBodyTrigger : kStaticTrigger) : kStatic;
  if (trigger) {
    o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  }
  if (body) {
    body->entry_ = e.get();
    group = dynamic ? kDynamic : kKinematic;
    if (!dynamic) {
      o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      o.setActivationState(DISABLE_DEACTIVATION);
    }
    e->applied.isKinematic = body->isKinematic;
    e->applied.mass = mass;
    e->applied.velocity = body->velocity;
    e->applied.angularVelocity = body->angularVelocity;
  }
  e->syncedChange = t.changeCount();
  world.addRigidBody(&o, group, MaskOf(group));
  world.PosesChanged();
  if (body) {
    ApplySettings(*e);
    if (dynamic && !colliders.empty()) EnableSweeps(o, *e->shape);
    if (dynamic) {
      o.setLinearVelocity(ToBt(body->velocity));
      o.setAngularVelocity(ToBt(body->angularVelocity) * o.getAngularFactor());
    }
  }
  if (body) bodies.push_back(e.get());
  std::vector<PhysicsEntry*>& mine = byOwner[&owner];
  if (mine.empty()) owner.transform().Watch(this);
  mine.push_back(e.get());
  entries.push_back(std::move(e));
  return *entries.back();
}

// A fast body is swept from pose to pose with a sphere almost as wide as it, so that a fall at
// full speed can neither step through a thin platform nor end a step deep inside one. Sweeps
// start once a step moves the body by a quarter of its smallest half-size.
void PhysicsWorld::Impl::EnableSweeps(btRigidBody& o, btCollisionShape& shape) {
  btVector3 lo;
  btVector3 hi;
  shape.getAabb(btTransform::getIdentity(), lo, hi);
  const btVector3 half = (hi - lo) * 0.5f;
  const float inner = std::min({half.x(), half.y(), half.z()});
  o.setCcdMotionThreshold(inner * 0.25f);
  o.setCcdSweptSphereRadius(inner * 0.95f);
}

// Field edits that need a new Bullet object: shapes, centres, trigger flags, scale, kinematic.
bool PhysicsWorld::Impl::NeedsRebuild(const PhysicsEntry& e) const {
  if (e.rescaled || (e.body && e.body->isKinematic != e.applied.isKinematic)) return true;
  for (const AppliedCollider& c : e.colliders) {
    if (c.collider->isTrigger != c.isTrigger || c.collider->center != c.center || !(c.collider->shape() == c.shape)) {
      return true;
    }
  }
  return false;
}

void PhysicsWorld::Impl::RebuildDirty() {
  // Rebuilding may not add more; the list is taken whole.
  std::vector<Ref<GameObject>> todo;
  todo.swap(dirty);
  dirtySet.clear();
  for (const auto& ref : todo) {
    if (GameObject* o = ref.get()) Rebuild(*o);
  }
}

// --- game → physics ---------------------------------------------------------------------------

void PhysicsWorld::Impl::Teleport(PhysicsEntry& e) {
  const Transform& t = e.owner->transform();
  const btTransform pose = ToBt(t.position(), t.rotation());
  btRigidBody& o = *e.object;
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  world.PosesChanged();
  e.syncedChange = t.changeCount();
  if (e.body) {
    o.activate(true);
    if (e.body->isKinematic) {
      o.setLinearVelocity(btVector3(0, 0, 0));
      o.setAngularVelocity(btVector3(0, 0, 0));
    }
  } else {
    world.updateSingleAabb(&o);
    // A solid moved away leaves what rested on it in the air; a volume moved onto a sleeping
    // body must still find it.
    WakeAround(o);
  }
}

// A static collider moved by hand: sleeping bodies on it or next to it must notice.
void PhysicsWorld::Impl::WakeAround(btRigidBody& object) {
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!o->isStaticOrKinematicObject()) o->activate(true);
      return true;
    }
  } waker;
  btVector3 lo;
  btVector3 hi;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
  const btVector3 slop(0.1f, 0.1f, 0.1f);
  broadphase.aabbTest(lo - slop, hi + slop, waker);
}

void PhysicsWorld::Impl::SyncTransform(PhysicsEntry& e) {
  if (e.owner->transform().changeCount() != e.syncedChange) Teleport(e);
  e.owner->transform().hasChanged = false;
}

void PhysicsWorld::Impl::ApplySettings(PhysicsEntry& e) {
  Rigidbody& rb = *e.body;
  AppliedBody& a = e.applied;
  btRigidBody& o = *e.object;
  const bool dynamic = !rb.isKinematic;
  const float mass = std::max(rb.mass, kMinMass);
  bool massChanged = false;
  if (dynamic && mass != a.mass) {
    btVector3 inertia = btVector3(1, 1, 1) * (0.4f * mass);
    if (!e.colliders.empty()) e.shape->calculateLocalInertia(mass, inertia);
    o.setMassProps(mass, inertia);
    o.updateInertiaTensor();
    a.mass = mass;
    massChanged = true;
  }
  if (rb.drag != a.drag || rb.angularDrag != a.angularDrag) {
    o.setDamping(BulletDamping(rb.drag, stepLength), BulletDamping(rb.angularDrag, stepLength));
    a.drag = rb.drag;
    a.angularDrag = rb.angularDrag;
  }
  const glm::vec3 g = rb.useGravity && dynamic ? gravity : glm::vec3(0.0f);
  // Bullet keeps gravity as a force, so a new mass needs it set again.
  if (massChanged || g != a.gravity) {
    o.setGravity(ToBt(g));
    a.gravity = g;
    o.activate(true);
  }
  if (rb.slopeLimit != a.slopeLimit) {
    world.walls().SetSlopeLimit(o, rb.slopeLimit);
    a.slopeLimit = rb.slopeLimit;
  }
  if (rb.freezeRotation != a.freezeRotation || massChanged) {
    const FrozenAxes& f = rb.freezeRotation;
    o.setAngularFactor(btVector3(f.x ? 0.0f : 1.0f, f.y ? 0.0f : 1.0f, f.z ? 0.0f : 1.0f));
    a.freezeRotation = f;
  }
}

// Velocities written by game code, gathered forces and kinematic moves, just before the step.
void PhysicsWorld::Impl::ApplyMotion(PhysicsEntry& e) {
  Rigidbody& rb = *e.body;
  btRigidBody& o = *e.object;
  e.kinematicMove = false;
  if (rb.isKinematic) {
    if (rb.targetPosition_ || rb.targetRotation_) {
      const Transform& t = rb.transform();
      const glm::vec3 p = rb.targetPosition_.value_or(t.position());
      const glm::quat q = rb.targetRotation_.value_or(t.rotation());
      // Only the world transform moves: Bullet derives the body's velocity over the step from
      // the interpolation transform it leaves behind, so the move pushes what it meets.
      o.setWorldTransform(ToBt(p, q));
      world.PosesChanged();
      e.kinematicMove = true;
      anyKinematicMove = true;
    }
    rb.targetPosition_.reset();
    rb.targetRotation_.reset();
    rb.pendingLinear_ = glm::vec3(0.0f);
    return;
  }
  AppliedBody& a = e.applied;
  bool wake = false;
  if (rb.velocity != a.velocity || rb.pendingLinear_ != glm::vec3(0.0f)) {
    o.setLinearVelocity(ToBt(rb.velocity + rb.pendingLinear_));
    wake = true;
  }
  if (rb.angularVelocity != a.angularVelocity) {
    o.setAngularVelocity(ToBt(rb.angularVelocity) * o.getAngularFactor());
    wake = true;
  }
  rb.pendingLinear_ = glm::vec3(0.0f);
  if (wake) o.activate(true);
}

// Only a moved transform can have a new scale, so that is looked at here rather than for every
// entry; the entry is rebuilt in its turn with the others.
void PhysicsWorld::Impl::TakeMove(Transform& t) {
  t.MoveTaken();
  const auto it = byOwner.find(&t.gameObject());
  if (it == byOwner.end()) return;
  for (PhysicsEntry* e : it->second) {
    e->rescaled = t.changeCount() != e->syncedChange && t.lossyScale() != e->scale;
    SyncTransform(*e);
  }
}

// What the game reshaped is built again: game code writes collider fields directly, so they are
// compared (a few values an entry). Of the poses, only what moved since comes over: the watched
// transforms say so. A ray needs only poses and shapes; a step, the bodies' fields as well.
void PhysicsWorld::Impl::Sync(SyncFor what) {
  for (std::size_t i = 0; i < moved.size(); ++i) TakeMove(*moved[i]);
  moved.clear();
  for (const auto& e : entries) {
    if (NeedsRebuild(*e)) MarkDirty(*e->owner);
  }
  RebuildDirty();
  if (what == SyncFor::kQuery) return;
  for (PhysicsEntry* e : bodies) {
    ApplySettings(*e);
    if (what == SyncFor::kStep) ApplyMotion(*e);
  }
  if (what == SyncFor::kStep) CarryRiders();
}

// What rides on a platform moved by MovePosition/MoveRotation moves with it over the step. A
// dynamic body parented to it is turned with the platform and gets, on top of its own velocity,
// the velocity of the platform's surface where it stands, so that the platform's friction has
// nothing to add or take off; its transform is not carried again when the platform is written
// back. On a turning platform that velocity runs along the tangent while the platform takes the
// rider round the arc: the difference is put right after the step (FinishCarry), or a rider
// would creep outward turn after turn. Colliders without a body of their own (the platform's
// triggers, colliders on its children) are placed where the platform takes them, rather than
// following a step behind.
void PhysicsWorld::Impl::CarryRiders() {
  for (PhysicsEntry* e : carried) e->carried = glm::vec3(0.0f);
  carried.clear();
  carriedRiders.clear();
  if (!anyKinematicMove) return;
  anyKinematicMove = false;
  world.PosesChanged();
  for (PhysicsEntry* platform : bodies) {
    if (!platform->body->isKinematic || !platform->kinematicMove) continue;
    const btRigidBody& p = *platform->object;
    // Bullet still holds the platform's pose before the move as its interpolation pose.
    const btTransform delta = p.getWorldTransform() * p.getInterpolationWorldTransform().inverse();
    CarryAlong(*platform, delta, platform->owner->transform(), true);
  }
}

// The platform's object and what hangs below it, down to the next body: a dynamic body there
// rides; below a body of its own, things follow that body instead.
void PhysicsWorld::Impl::CarryAlong(const PhysicsEntry& platform, const btTransform& delta, Transform& t, bool root) {
  GameObject& o = t.gameObject();
  if (!root) {
    const Rigidbody* rb = o.GetComponent<Rigidbody>();
    if (rb && rb->entry_) {
      if (!rb->isKinematic) Carry(*rb->entry_, platform, delta);
      return;
    }
  }
  o.GetComponents(colliderScratch);
  for (std::size_t i = 0; i < colliderScratch.size(); ++i) {
    PhysicsEntry* e = colliderScratch[i]->entry_;
    if (e && !e->body) Carry(*e, platform, delta);
  }
  for (Transform* child : t.children()) CarryAlong(platform, delta, *child, false);
}

void PhysicsWorld::Impl::Carry(PhysicsEntry& e, const PhysicsEntry& platform, const btTransform& delta) {
  const btRigidBody& p = *platform.object;
  btRigidBody& o = *e.object;
  btTransform pose = o.getWorldTransform();
  if (e.body) {
    // Bullet derives the platform's velocity over the step the same way, for its solver.
    btVector3 linear;
    btVector3 angular;
    btTransformUtil::calculateVelocity(p.getInterpolationWorldTransform(), p.getWorldTransform(), stepLength, linear,
                                       angular);
    const btVector3 at = pose.getOrigin();
    const btVector3 surface = linear + angular.cross(at - p.getWorldTransform().getOrigin());
    e.carried = ToGlm(surface);
    carried.push_back(&e);
    e.carryCorrection = ToGlm(delta * at - at - surface * stepLength);
    if (e.carryCorrection != glm::vec3(0.0f)) carriedRiders.push_back(&e);
    pose.setBasis(delta.getBasis() * pose.getBasis());
    o.setLinearVelocity(o.getLinearVelocity() + ToBt(e.carried));
    o.activate(true);
  } else {
    pose = delta * pose;
  }
  o.setWorldTransform(pose);
  o.setInterpolationWorldTransform(pose);
  world.updateSingleAabb(&o);
}

// Riders on turning platforms: from the tangent the step moved them along, onto the arc.
void PhysicsWorld::Impl::FinishCarry() {
  for (PhysicsEntry* e : carriedRiders) {
    btRigidBody& o = *e->object;
    btTransform pose = o.getWorldTransform();
    pose.setOrigin(pose.getOrigin() + ToBt(e->carryCorrection));
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    world.updateSingleAabb(&o);
  }
  carriedRiders.clear();
}

// --- physics → game ---------------------------------------------------------------------------

// Returns whether any body is awake (kinematic bodies always are).
bool PhysicsWorld::Impl::WriteBack() {
  writeOrder.clear();
  bool nested = false;
  bool anyAwake = false;
  for (PhysicsEntry* e : bodies) {
    const bool awake = e->object->isActive();
    anyAwake = anyAwake || awake;
    // What the step ran with (the body's own flag matches it until game code runs again).
    const bool moved = e->applied.isKinematic ? e->kinematicMove : awake;
    if (!moved) continue;
    const int depth = e->owner->transform().parent() ? Depth(*e->owner) : 0;
    nested = nested || depth > 0;
    writeOrder.emplace_back(depth, e);
  }
  // Parents first: a body's own pose out of the step then stands, and is not moved a second
  // time by its parent's. A rider has travelled with its platform inside the step.
  if (nested) {
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
  }
  for (auto& [depth, e] : writeOrder) WriteBackOne(*e);
  return anyAwake;
}

void PhysicsWorld::Impl::WriteBackOne(PhysicsEntry& e) {
  btRigidBody& o = *e.object;
  Transform& t = e.owner->transform();
  const btTransform& pose = o.getWorldTransform();
  t.SetPositionAndRotation(ToGlm(pose.getOrigin()), ToGlm(pose.getRotation()));
  e.syncedChange = t.changeCount();
  t.hasChanged = false;
  e.kinematicMove = false;
  Rigidbody& rb = *e.body;
  if (!rb.isKinematic) {
    // A rider's velocity is its own, on the platform.
    if (e.carried != glm::vec3(0.0f)) o.setLinearVelocity(o.getLinearVelocity() - ToBt(e.carried));
    rb.velocity = ToGlm(o.getLinearVelocity());
    rb.angularVelocity = ToGlm(o.getAngularVelocity());
    e.applied.velocity = rb.velocity;
    e.applied.angularVelocity = rb.angularVelocity;
  }
}

// --- the system -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
  SetGravity(engine.sceneSettings().gravity);
}

PhysicsWorld::~PhysicsWorld() {
  impl_->contacts.Clear();
  for (const auto& [owner, mine] : impl_->byOwner) owner->transform().Watch(nullptr);
  for (const auto& e : impl_->entries) {
    impl_->world.removeRigidBody(e->object.get());
    for (const AppliedCollider& c : e->colliders) c.collider->entry_ = nullptr;
    if (e->body) e->body->entry_ = nullptr;
  }
}

// A freed object's address may come back for a new one, which must not look dirty already.
void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
  impl_->dirtySet.erase(&object);
  impl_->Unwatch(object);
}

void PhysicsWorld::OnSceneLoaded(Engine& engine) { SetGravity(engine.sceneSettings().gravity); }

glm::vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const glm::vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(ToBt(g));
}

void PhysicsWorld::PhysicsStep(Engine&, double dt) {
  Impl& m = *impl_;
  m.stepLength = static_cast<float>(dt);
  m.Sync(Impl::SyncFor::kStep);
  m.world.stepSimulation(static_cast<btScalar>(dt), 1, static_cast<btScalar>(dt));
  m.FinishCarry();
  // The write-back leaves Bullet as it is; it says whether any body is awake. Colliders without
  // a body of their own never are.
  const bool anyAwake = m.WriteBack();
  m.world.DetectContactsAfterStep(anyAwake);
  m.contacts.Report(m.world.awakeManifolds(), !anyAwake);
}

void PhysicsWorld::SyncToPhysics() { impl_->Sync(Impl::SyncFor::kFields); }

namespace {

// The closest solid collider along the ray that passes the query's filters.
struct ClosestSolid : btCollisionWorld::RayResultCallback {
  ClosestSolid(const RayQuery& q, const btVector3& from, const btVector3& to) : query(q), from(from), to(to) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const auto* e = static_cast<const PhysicsEntry*>(o->getUserPointer());
    if (!e || e->trigger || e->colliders.empty()) return false;
    if (query.ignored && e->body == query.ignored) return false;
    const int layer = e->owner->layer;
    return layer >= 0 && layer < 32 && (query.layerMask & (1u << layer)) != 0;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const auto* e = static_cast<const PhysicsEntry*>(r.m_collisionObject->getUserPointer());
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = e->ColliderAt(child);
    // The caster's own collider, or any other the ray starts in, is not in the way.
    if (!c || r.m_hitFraction >= m_closestHitFraction || c->ContainsPoint(query.origin)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    collider = c;
    body = e->body;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }

  const RayQuery& query;
  btVector3 from;
  btVector3 to;
  Collider* collider = nullptr;
  Rigidbody* body = nullptr;
  btVector3 normal{0, 0, 0};
};

}  // namespace

bool PhysicsWorld::Raycast(const RayQuery& query, RaycastHit* hit) {
  const float length = std::min(query.maxDistance, kMaxRayLength);
  const float dirLength = glm::length(query.direction);
  if (!(length > 0.0f) || !(dirLength > 0.0f)) return false;
  impl_->Sync(Impl::SyncFor::kQuery);
  const glm::vec3 dir = query.direction / dirLength;
  const btVector3 from = ToBt(query.origin);
  const btVector3 to = ToBt(query.origin + dir * length);
  ClosestSolid cb(query, from, to);
  impl_->world.rayTest(from, to, cb);
  if (!cb.collider) return false;
  if (hit) {
    hit->distance = cb.m_closestHitFraction * length;
    hit->point = query.origin + dir * hit->distance;
    hit->normal = glm::normalize(ToGlm(cb.normal));
    hit->collider = cb.collider;
    hit->rigidbody = cb.body;
  }
  return true;
}

int PhysicsWorld::objectCount() const { return impl_->world.getNumCollisionObjects(); }

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }

void PhysicsWorld::Register(Collider& collider) {
  if (collider.registered_) return;
  collider.registered_ = true;
  if (collider.id_ == 0) collider.id_ = ++impl_->nextId;
  impl_->MarkDirty(collider.gameObject());
}

void PhysicsWorld::Unregister(Collider& collider, bool destroying) {
  if (collider.registered_) {
    collider.registered_ = false;
    impl_->contacts.Remove(collider);
    // Gone from Bullet at once, so nothing is left pointing at a collider about to be freed.
    impl_->RemoveEntries(collider.gameObject());
    impl_->MarkDirty(collider.gameObject());
  }
  if (destroying) impl_->contacts.FlushFor(collider);
}

void PhysicsWorld::Register(Rigidbody& body) {
  if (body.registered_) return;
  body.registered_ = true;
  impl_->MarkDirty(body.gameObject());
}

void PhysicsWorld::Unregister(Rigidbody& body, bool) {
  if (!body.registered_) return;
  body.registered_ = false;
  impl_->RemoveEntries(body.gameObject());
  impl_->MarkDirty(body.gameObject());
}

bool PhysicsWorld::IsSleeping(const Rigidbody& body) const {
  return body.entry_ && !body.isKinematic && !body.entry_->object->isActive();
}

void PhysicsWorld::WakeUp(Rigidbody& body) {
  if (body.entry_) body.entry_->object->activate(true);
}

}  // namespace platform
