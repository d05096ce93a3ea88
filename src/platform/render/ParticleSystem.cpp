/*
 * Simulates particles and exposes their settings and controls to the component registry. Play
 * restarts the clock and emits a burst; OnFrame then moves and ages what is alive, drops the
 * expired and emits more while the system plays. Both go through Emit, which holds the count to
 * maxParticles and rolls direction, speed, lifetime, size and colour from one private generator.
 * Stopping ends only this timed emission, so live particles finish their flight.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/Engine.h"
#include "platform/data/Registry.h"

namespace platform {

PLATFORM_REGISTER_COMPONENT(ParticleSystem) {
  type.Field("duration", &ParticleSystem::duration).Min(0)
      .Field("loop", &ParticleSystem::loop)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("burstCount", &ParticleSystem::burstCount).Min(0)
      .Field("rateOverTime", &ParticleSystem::rateOverTime).Min(0)
      .Field("startLifetime", &ParticleSystem::startLifetime).Min(0)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize).Min(0)
      .Field("endSize", &ParticleSystem::endSize).Min(0)
      .Field("alignment", &ParticleSystem::alignment)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("startColors", &ParticleSystem::startColors)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("spreadAngle", &ParticleSystem::spreadAngle)
      .Field("maxParticles", &ParticleSystem::maxParticles).Min(0).Max(100000)
      .Property<MaterialRef>(
          "material", [](const ParticleSystem& p) { return p.currentMaterialRef(); },
          [](ParticleSystem& p, const MaterialRef& m) { p.SetMaterial(m); })
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Clear", &ParticleSystem::Clear)
      .Op("Emit", &ParticleSystem::Emit);
}

ParticleSystem::ParticleSystem() {
  auto m = std::make_shared<Material>("particle");
  m->name = "particle";
  m->SetTexture(Material::kMainTex, Texture::Load("soft"));
  slot_.Set(m);
}

void ParticleSystem::OnStart() {
  // Room for every particle it may hold, so a burst in play allocates nothing.
  particles_.reserve(static_cast<std::size_t>(std::max(0, maxParticles)));
  if (playOnAwake) Play();
}

// Calling this while already playing starts the cycle again with another burst; particles still
// alive stay.
void ParticleSystem::Play() {
  playing_ = true;
  playTime_ = 0.0f;
  emitDebt_ = 0.0f;
  Emit(burstCount);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  // A lifetime of zero counts as fully aged. With size 0.2, endSize 3 and half the life gone, the
  // result is 0.2 * (1 + 2 * 0.5) = 0.4.
  const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
  return p.size * (1.0f + (endSize - 1.0f) * life);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

// A small generator of its own keeps effects out of the game's random sequence.
float ParticleSystem::NextRandom() {
  // The state must never be zero, or these shifts would give zero forever. The low 24 bits fit a
  // float exactly, so the result stays below 1.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

glm::vec4 ParticleSystem::PickColor() {
  if (startColors.empty()) return startColor;
  const auto k = static_cast<std::size_t>(NextRandom() * static_cast<float>(startColors.size()));
  return startColors[std::min(k, startColors.size() - 1)];
}

void ParticleSystem::Emit(int count) {
  if (!hasObject()) return;
  const glm::vec3 origin = transform().position();
  const glm::quat rotation = transform().rotation();
  const float spread = glm::radians(std::clamp(spreadAngle, 0.0f, 180.0f));
  for (int k = 0; k < count && static_cast<int>(particles_.size()) < maxParticles; ++k) {
    // Drawing the cosine uniformly, not the angle, spreads directions evenly over the cone's cap
    // instead of crowding its axis. At a spread of 90 degrees, a draw of 0.5 gives acos(0.5), 60
    // degrees.
    const float polar = std::acos(1.0f - NextRandom() * (1.0f - std::cos(spread)));
    const float azimuth = NextRandom() * glm::two_pi<float>();
    const glm::vec3 local(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
    const float speed = startSpeed * (0.7f + 0.6f * NextRandom());
    const float lifetime = startLifetime * (0.8f + 0.4f * NextRandom());
    const float size = startSize * (0.8f + 0.4f * NextRandom());
    particles_.push_back({origin, rotation * local * speed, 0.0f, lifetime, size, PickColor()});
  }
}

void ParticleSystem::OnFrame() {
  const float dt = Time::deltaTime();
  const glm::vec3 gravity = glm::vec3(0.0f, -9.81f, 0.0f) * gravityModifier;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  playTime_ += dt;
  if (rateOverTime > 0.0f) {
    // Fractions of a particle carry over between frames: at 10 a second and 0.05 s frames, the
    // debt reaches 0.5, then 1.0, and one is emitted every second frame. Whatever maxParticles
    // turns away is not owed later.
    emitDebt_ += rateOverTime * dt;
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  if (playTime_ >= duration) {
    if (loop) {
      playTime_ = 0.0f;
      Emit(burstCount);
    } else {
      playing_ = false;
    }
  }
}

}  // namespace platform
