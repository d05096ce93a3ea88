#pragma once
// An engine service that takes part in the frame loop (input, physics, rendering, audio).
namespace platform {

class Engine;
class GameObject;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Phase 1: read input events.
  virtual void BeforeFrame(Engine&) {}
  // Phase 2, once per fixed step after the step hooks: simulate and report contacts.
  virtual void PhysicsStep(Engine&, double /*dt*/) {}
  // Phase 6: draw.
  virtual void Render(Engine&) {}
  // An object is about to be released; drop anything that points at it.
  virtual void OnObjectDestroyed(GameObject&) {}
  // A new scene has been built and its objects created.
  virtual void OnSceneLoaded(Engine&) {}
  // The application went to the background or came back (Engine::ApplicationPause).
  virtual void OnApplicationPause(Engine&, bool /*paused*/) {}
};

}  // namespace platform
