#pragma once
#include <cstdint>

namespace platform {

// The clocks of the frame loop. Gameplay runs on game time; real time ignores the time scale.
struct TimeState {
  static constexpr double kFixedDeltaTime = 0.02;
  static constexpr double kMaxDeltaTime = 1.0 / 3.0;
  static constexpr int kMaxStepsPerFrame = 8;

  double time = 0.0;              // game time since start (the step's time inside a physics step)
  double frameTime = 0.0;         // game time at the start of the current frame's hooks
  double fixedTime = 0.0;         // game time of the physics steps run so far
  double deltaTime = 0.0;         // scaled frame time, capped
  double unscaledDeltaTime = 0.0;
  double timeScale = 1.0;
  double realtimeSinceStartup = 0.0;
  double levelLoadTime = 0.0;     // game time when the current scene was loaded
  std::uint64_t frameCount = 0;
  std::uint64_t stepCount = 0;
  bool inPhysicsStep = false;
};

}  // namespace platform
