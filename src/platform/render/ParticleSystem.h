#pragma once
// Small particles: a burst when played, then `rateOverTime` a second while the system runs. They
// live in world space, fall with `gravityModifier`, grow or shrink toward `endSize` and fade out
// at the end of their life; each faces the camera, or lies flat (a ripple on the water). The
// simulation runs on game time, in headless runs too.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/data/ValueCodec.h"
#include "platform/render/MaterialSlot.h"
#include "platform/scene/Component.h"

namespace platform {

class ParticleSystem : public Component {
 public:
  enum class Alignment { View, Horizontal };

  ParticleSystem();

  float duration = 1.0f;
  bool loop = false;
  bool playOnAwake = true;
  int burstCount = 10;
  float rateOverTime = 0.0f;
  float startLifetime = 0.6f;
  float startSpeed = 3.0f;
  float startSize = 0.25f;
  // A particle's size at the end of its life, as a multiple of the size it started with.
  float endSize = 1.0f;
  Alignment alignment = Alignment::View;
  glm::vec4 startColor{1.0f};
  // When it holds colours, each particle takes one of them at random in place of startColor.
  std::vector<glm::vec4> startColors;
  float gravityModifier = 0.5f;
  // Half-angle of the emission cone around the object's +Y, in degrees (90: a hemisphere).
  float spreadAngle = 35.0f;
  int maxParticles = 500;

  void Play();
  void Stop();
  // Removes every live particle (playing goes on).
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    glm::vec4 color;
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // How big a particle is now, between its start size and `endSize` times it.
  float SizeOf(const Particle& p) const;

  Material& material() { return slot_.instance(); }
  const Material& currentMaterial() const { return slot_.current(); }
  MaterialRef currentMaterialRef() const { return slot_.currentRef(); }
  void SetMaterial(MaterialRef m) { slot_.Set(std::move(m)); }

  void OnStart() override;
  void OnFrame() override;

 private:
  float NextRandom();
  glm::vec4 PickColor();
  MaterialSlot slot_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  float playTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  std::uint32_t rng_ = 0x9E3779B9u;
};

template <>
struct EnumNames<ParticleSystem::Alignment> {
  static std::vector<std::pair<std::string, ParticleSystem::Alignment>> Values() {
    return {{"view", ParticleSystem::Alignment::View}, {"horizontal", ParticleSystem::Alignment::Horizontal}};
  }
};

}  // namespace platform
