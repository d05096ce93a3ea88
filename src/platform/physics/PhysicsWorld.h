#pragma once
// The scene's Bullet world. Created with the first body or collider that comes to life
// (engine.System<PhysicsWorld>()), stepped once per fixed step of the frame loop:
// transforms and fields written by game code go in, the step runs, body poses come back out,
// then contacts are reported to both objects.
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "platform/core/EngineSystem.h"
#include "platform/physics/RaycastHit.h"
#include "platform/scene/Layers.h"

class btDiscreteDynamicsWorld;

namespace platform {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

struct RayQuery {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float maxDistance = 1e30f;
  std::uint32_t layerMask = Layers::kDefaultRaycastMask;
  const Rigidbody* ignored = nullptr;  // all colliders of this body are invisible to the ray
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  void PhysicsStep(Engine& engine, double dt) override;
  void OnSceneLoaded(Engine& engine) override;
  void OnObjectDestroyed(GameObject& object) override;

  glm::vec3 gravity() const;
  void SetGravity(const glm::vec3& gravity);

  // The closest hit, or false. Transform changes made since the last step are taken into account.
  bool Raycast(const RayQuery& query, RaycastHit* hit = nullptr);

  // Brings game-side changes (transforms, fields, new or removed colliders) into the Bullet
  // world without stepping it.
  void SyncToPhysics();
  // Number of Bullet collision objects (bodies and body-less colliders).
  int objectCount() const;
  // The Bullet world itself, for measuring the engine's overhead against a bare step.
  btDiscreteDynamicsWorld& bulletWorld();

  // Used by the physics components.
  void Register(Collider& collider);
  void Unregister(Collider& collider, bool destroying);
  void Register(Rigidbody& body);
  void Unregister(Rigidbody& body, bool destroying);
  bool IsSleeping(const Rigidbody& body) const;
  void WakeUp(Rigidbody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
