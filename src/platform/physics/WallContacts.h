#pragma once
// Bodies that take steep surfaces as walls (module-internal). For each solve, the contacts of
// such a body with a surface tilted further from level than its slope limit give no friction,
// so a wall neither holds the body against gravity nor brakes it along the wall, whatever
// velocity is driven into it. Where such a surface faces upward (the lip of a ledge) and the
// body rises past it, it pushes only sideways: a push into the lip does not become a throw
// upward. The contacts are put back as found after the solve, so that reports and the next
// detection see them unchanged.
#include <vector>

#include <LinearMath/btScalar.h>
#include <LinearMath/btVector3.h>

class btCollisionObject;
class btDispatcher;
class btManifoldPoint;

namespace platform {

class WallContacts {
 public:
  // A limit of 180 degrees or more takes the body off the list: every surface holds it.
  void SetSlopeLimit(const btCollisionObject& body, float degrees);
  void Remove(const btCollisionObject& body);

  void BeforeSolve(btDispatcher& dispatcher);
  void AfterSolve();

 private:
  struct Limited {
    const btCollisionObject* body;
    btScalar minUp;  // the least upward part of a contact normal that still makes a floor
  };
  struct Changed {
    btManifoldPoint* point;
    btVector3 normal;
    btScalar friction;
  };
  const Limited* Find(const btCollisionObject* body) const;
  void Soften(btManifoldPoint& point, btScalar up, btScalar minUp, bool rising);

  std::vector<Limited> bodies_;
  std::vector<Changed> changed_;
};

}  // namespace platform
