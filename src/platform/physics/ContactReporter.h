#pragma once
// Turns the contact manifolds of each step into begin/stay/end and enter/stay/exit reports to
// both objects (module-internal). Pairs are kept per pair of colliders, ordered by collider id,
// so reports come in the same order on every run. A collider that leaves the world (disabled,
// deactivated, destroyed) ends its contacts: the other side, and its own object when it is not
// being destroyed, get one exit/end report, in the next report or just before it is destroyed.
// A contact whose sides all sleep goes on unreported (no stays) until one of them wakes.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/Collision.h"

class btCollisionObject;
class btPersistentManifold;

namespace platform {

class Collider;
class Component;
class GameObject;

class ContactReporter {
 public:
  // The manifolds of the pairs with an awake side, in the dispatcher's order: a pair between
  // sleeping sides rests as it was. `atRest`: no object of the world is awake.
  void Report(const std::vector<btPersistentManifold*>& awake, bool atRest);
  // Bullet objects were removed or replaced: the ones pairs remember are looked up again.
  void ObjectsChanged() { objectsChanged_ = true; }
  void Remove(Collider& collider);
  // Delivers the pending ends that involve `collider` now; it is about to go.
  void FlushFor(Collider& collider);
  void Clear();

 private:
  enum class Kind { Begin, Stay, End };
  // Kept in a list of every contact going on, copied each report: the fields are packed.
  struct Pair {
    std::uint64_t idA = 0;
    std::uint64_t idB = 0;
    Collider* a = nullptr;
    Collider* b = nullptr;
    // Their Bullet objects, to tell cheaply whether both still sleep.
    const btCollisionObject* objectA = nullptr;
    const btCollisionObject* objectB = nullptr;
    std::uint32_t first = 0;  // contact points in points_
    std::uint32_t count = 0;
    int manifold = -1;
    bool trigger = false;
    bool toldA = false;  // a side hears the end only if it heard the beginning
    bool toldB = false;
    bool operator<(const Pair& o) const;
    bool SameKey(const Pair& o) const { return idA == o.idA && idB == o.idB && trigger == o.trigger; }
  };
  struct Event {
    Kind kind;
    Pair pair;
    bool dead = false;  // handed over to a flush
  };
  void Gather(const std::vector<btPersistentManifold*>& awake);
  void LookUpObjects();
  void MergeSplitPairs();
  void SortPoints(const Pair& p);
  void Diff();
  bool AllResting() const;
  void Deliver(std::vector<Event>& events, Collider* skipDestroyedOf);
  bool Admit(const Event& e);
  void DeliverOne(const Event& e, bool toA, Collider* flushed);
  Pair* FindActive(const Pair& key);
  static bool Resting(const Pair& p);
  void FillCollision(Collision& out, const Event& e, bool toA) const;
  template <class F>
  void ForEachComponent(GameObject& o, F&& f);

  std::vector<Pair> current_;
  std::vector<Pair> active_;  // sorted, as of the last report
  std::vector<Pair> next_;    // the same for this report, while it is built
  std::vector<ContactPoint> points_;
  std::vector<Event> events_;
  std::vector<Event> pending_;  // ends not reported yet
  Collision collision_;
  bool reporting_ = false;
  std::size_t cursor_ = 0;  // the event of events_ being delivered
  std::vector<std::shared_ptr<Component>> scratch_;
  int depth_ = 0;
  bool objectsChanged_ = false;
};

}  // namespace platform
