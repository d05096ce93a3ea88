#include "platform/physics/SteppedWorld.h"

namespace platform {
namespace {

// Bullet's own narrow phase for each overlapping pair, which on the way notes the manifolds
// of the pairs that have an awake side: the activation states are at hand there already.
struct NoteAwake final : btOverlapCallback {
  NoteAwake(btCollisionDispatcher& d, const btDispatcherInfo& i, std::vector<btPersistentManifold*>& out,
            btManifoldArray& scratch)
      : dispatcher(d), info(i), awake(out), scratch(scratch) {}

  bool processOverlap(btBroadphasePair& pair) override {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Bullet's near callback passes over such a pair too (btCollisionDispatcher::needsCollision):
    // its manifolds stay as they were.
    if (!a->isActive() && !b->isActive()) return false;
    dispatcher.getNearCallback()(pair, dispatcher, info);
    if (!pair.m_algorithm) return false;
    scratch.resize(0);
    pair.m_algorithm->getAllContactManifolds(scratch);
    for (int i = 0; i < scratch.size(); ++i) awake.push_back(scratch[i]);
    return false;
  }

  btCollisionDispatcher& dispatcher;
  const btDispatcherInfo& info;
  std::vector<btPersistentManifold*>& awake;
  btManifoldArray& scratch;
};

}  // namespace

void SteppedWorld::DetectContactsNow() {
  releasePredictiveContacts();
  // What btCollisionWorld::performDiscreteCollisionDetection does, with the pairs dispatched
  // by our own callback.
  updateAabbs();
  computeOverlappingPairs();
  DispatchNotingAwake();
  contactsCurrent_ = true;
  changedByHand_ = false;
}

void SteppedWorld::DetectContactsAfterStep(bool anyBodyAwake) {
  if (anyBodyAwake || changedByHand_) {
    DetectContactsNow();
    return;
  }
  // Nothing is awake to have its box updated or its pairs looked at. The broadphase still
  // tidies its trees each time, as it would in Bullet's own step, so that later pairs are found
  // in the same order.
  releasePredictiveContacts();
  computeOverlappingPairs();
  awake_.clear();
  contactsCurrent_ = true;
}

void SteppedWorld::DispatchNotingAwake() {
  awake_.clear();
  auto& dispatcher = static_cast<btCollisionDispatcher&>(*getDispatcher());
  NoteAwake note(dispatcher, getDispatchInfo(), awake_, scratch_);
  getPairCache()->processAllOverlappingPairs(&note, &dispatcher, getDispatchInfo());
  InDispatcherOrder();
}

// Pairs come in the pair cache's order; reports are built in the dispatcher's. Each manifold
// knows its place in the dispatcher's list, so they are put there and read back in order (in
// a busy world nearly all are awake, and a sort would cost more).
void SteppedWorld::InDispatcherOrder() {
  slots_.assign(static_cast<std::size_t>(getDispatcher()->getNumManifolds()), nullptr);
  for (btPersistentManifold* m : awake_) slots_[static_cast<std::size_t>(m->m_index1a)] = m;
  awake_.clear();
  for (btPersistentManifold* m : slots_) {
    if (m) awake_.push_back(m);
  }
}

void SteppedWorld::performDiscreteCollisionDetection() {
  if (contactsCurrent_) {
    contactsCurrent_ = false;
    return;
  }
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
}

void SteppedWorld::solveConstraints(btContactSolverInfo& info) {
  walls_.BeforeSolve(*getDispatcher());
  btDiscreteDynamicsWorld::solveConstraints(info);
  walls_.AfterSolve();
}

}  // namespace platform
