#pragma once
// Kills a character that has left the course, as the water does: fallen more than `fallDepth`
// below the course's lowest solid collider, or more than `sideMargin` outside its solid
// colliders across. Without it, on a course whose water is sent away, a character that walks off
// past everything deadly falls for ever.
#include <optional>

#include <glm/vec3.hpp>

#include "platform/physics/Bounds.h"
#include "platform/scene/Component.h"

namespace game {

class AudioManager;
class Manager;

class OutOfBounds : public platform::Component {
 public:
  // Deeper than a fall to the water at the start of a level (about 20 below the lowest
  // platform), so the water, which the player sees, takes a falling character first.
  static constexpr float kFallDepth = 30.0f;
  // About as far as a character at full speed travels across while falling the first 25
  // units: out of that, nothing on the course is in reach any more.
  static constexpr float kSideMargin = 40.0f;

  float fallDepth = kFallDepth;
  float sideMargin = kSideMargin;

  void OnStart() override;
  void OnPhysicsStep() override;

  // The box around the course as it stands now: every solid collider that is not moved by the
  // physics (the character and projectiles are). Empty when there are none.
  static platform::Bounds CourseBounds();
  // True when `p` is out of `course` by more than the margins.
  bool Outside(const platform::Bounds& course, const glm::vec3& p) const;

 private:
  void FindLevel();
  void Kill();

  platform::Ref<Manager> manager_;
  platform::Ref<AudioManager> audioManager_;
  // The course as it was built; a moving piece that has gone past it is looked for afresh.
  std::optional<platform::Bounds> builtBounds_;
  // One death per time out of bounds, as the water kills once per entry: re-armed when the
  // character is back on the course.
  bool armed_ = true;
};

}  // namespace game
