#include "platform/physics/WallContacts.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

namespace platform {
namespace {

constexpr float kDegToRad = 0.01745329252f;
// A normal this close to straight up or down has no side to push along.
constexpr btScalar kMinSideways = 1e-3f;

btScalar VerticalVelocity(const btCollisionObject* o) {
  const btRigidBody* body = btRigidBody::upcast(o);
  return body ? body->getLinearVelocity().y() : 0.0f;
}

}  // namespace

void WallContacts::SetSlopeLimit(const btCollisionObject& body, float degrees) {
  Remove(body);
  if (degrees >= 180.0f) return;
  bodies_.push_back({&body, std::cos(std::max(degrees, 0.0f) * kDegToRad)});
}

void WallContacts::Remove(const btCollisionObject& body) {
  std::erase_if(bodies_, [&](const Limited& l) { return l.body == &body; });
}

const WallContacts::Limited* WallContacts::Find(const btCollisionObject* body) const {
  for (const Limited& l : bodies_) {
    if (l.body == body) return &l;
  }
  return nullptr;
}

void WallContacts::BeforeSolve(btDispatcher& dispatcher) {
  changed_.clear();
  if (bodies_.empty()) return;
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    // The normal points from body 1 towards body 0; the limited body may be either.
    btScalar toward = 1.0f;
    const Limited* limited = Find(m.getBody0());
    if (!limited) {
      limited = Find(m.getBody1());
      toward = -1.0f;
    }
    if (!limited) continue;
    const bool rising = (VerticalVelocity(m.getBody0()) - VerticalVelocity(m.getBody1())) * toward > 0.0f;
    for (int p = 0; p < m.getNumContacts(); ++p) {
      btManifoldPoint& point = m.getContactPoint(p);
      Soften(point, point.m_normalWorldOnB.y() * toward, limited->minUp, rising);
    }
  }
}

// `up`: the upward part of the normal, pointing away from the surface towards the limited body.
void WallContacts::Soften(btManifoldPoint& point, btScalar up, btScalar minUp, bool rising) {
  if (up >= minUp) return;
  changed_.push_back({&point, point.m_normalWorldOnB, point.m_combinedFriction});
  point.m_combinedFriction = 0.0f;
  // A lip below the centre would turn a push into it into lift. Met while level or falling it
  // still catches the body and rolls it over (a step up, a landing on the edge).
  if (up <= 0.0f || !rising) return;
  const btVector3 sideways(point.m_normalWorldOnB.x(), 0.0f, point.m_normalWorldOnB.z());
  const btScalar length = sideways.length();
  if (length < kMinSideways) return;
  point.m_normalWorldOnB = sideways / length;
}

void WallContacts::AfterSolve() {
  for (const Changed& c : changed_) {
    c.point->m_normalWorldOnB = c.normal;
    c.point->m_combinedFriction = c.friction;
  }
  changed_.clear();
}

}  // namespace platform
