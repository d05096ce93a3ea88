#pragma once
// What a player sees of a death, drawn around the death sequence and never part of it: the screen
// flashes in the colour of what killed (pale at the water, red on spikes, dusk when the character
// left the course) and an effect bursts where it happened (a splash on the water, a star-burst
// on spikes, a puff in the void); once the character has been moved back, a double of it stays
// where it died for the rest of the sequence, going under the water, knocked away or shrinking to
// nothing, and a pop marks the respawn point. A revive shows only the pop. It watches the
// character's death count and the manager's `deathKind` and changes nothing of the run.
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/scene/Component.h"
#include "platform/ui/Image.h"
#include "run/DeathKind.h"

namespace game {

class Manager;
class PlayerMov;

class DeathFeedback : public platform::Component {
 public:
  // How long the flash takes to fade out.
  static constexpr float kFlashSeconds = 0.45f;
  // How far the double goes down into the water: from where it went in (its middle above the
  // surface by about its radius) to just under it.
  static constexpr float kSinkDepth = 2.4f;
  // The double knocked off spikes: thrown up this fast, pulled down this hard, turning this fast.
  static constexpr float kKnockSpeed = 14.0f;
  static constexpr float kKnockGravity = 28.0f;
  static constexpr float kKnockTurn = 540.0f;
  // The double of a character that left the course shrinks to nothing this fast.
  static constexpr float kVanishSeconds = 0.35f;

  // Effects, each an object whose particle systems (its own and its children's) burst together
  // and whose audio source, if it has one, plays.
  platform::Ref<platform::GameObject> splash;
  platform::Ref<platform::GameObject> spikeBurst;
  platform::Ref<platform::GameObject> fallPuff;
  platform::Ref<platform::GameObject> respawnPop;
  // The character's double: an object with a mesh filter and renderer, inactive until used.
  platform::Ref<platform::GameObject> fallen;
  platform::Ref<platform::Image> flash;
  // Each kind's flash colour; its alpha is how strong the flash starts.
  glm::vec4 waterFlash{0.9f, 0.96f, 1.0f, 0.7f};
  glm::vec4 spikeFlash{1.0f, 0.22f, 0.16f, 0.6f};
  glm::vec4 fallFlash{0.12f, 0.08f, 0.28f, 0.6f};

  void OnStart() override;
  void OnAfterFrame() override;

  // Where a death at `at` splashes: on the water's surface when the character went in from above
  // (a waterfall's death above it splashes where the character is).
  glm::vec3 SplashPoint(const glm::vec3& at) const;
  // Where the double stands, `seconds` after it took the character's place at `from`, and how
  // much of its size it keeps; its turn about the view axis, in degrees.
  struct Pose {
    glm::vec3 position;
    float size;
    float turn;
  };
  static Pose FallenPose(DeathKind kind, const glm::vec3& from, float seconds);
  // The top of the water's box; none in a scene without water.
  std::optional<float> WaterSurface() const;

 private:
  void Begin(DeathKind kind, const glm::vec3& at);
  void Follow(const Manager& manager, const glm::vec3& at);
  void ShowFallen(const glm::vec3& at);
  void MoveFallen();
  void HideFallen();
  void FadeFlash();
  static void Burst(const platform::Ref<platform::GameObject>& effect, const glm::vec3& at);

  platform::Ref<Manager> manager_;
  platform::Ref<PlayerMov> player_;
  // The character's first child, which wears its mesh.
  platform::Ref<platform::GameObject> body_;
  // The water's box, whose top is its surface.
  platform::Ref<platform::GameObject> water_;
  int deaths_ = 0;
  DeathKind shownKind_ = DeathKind::Water;
  // Game seconds since the latest sequence began; past its length nothing more is shown of it.
  float age_ = 0.0f;
  bool following_ = false;
  bool respawned_ = false;
  // Where the character stood a frame ago: the double takes its place there.
  glm::vec3 lastPosition_{0.0f};
  glm::vec3 fallenFrom_{0.0f};
  glm::vec3 fallenScale_{1.0f};
  glm::quat fallenTurn_{1.0f, 0.0f, 0.0f, 0.0f};
  float fallenAge_ = 0.0f;
  // The water's surface when the double appeared: under the water it moves as the surface does.
  float fallenSurface_ = 0.0f;
  glm::vec4 flashColour_{0.0f};
  float flashAge_ = kFlashSeconds;
};

}  // namespace game
