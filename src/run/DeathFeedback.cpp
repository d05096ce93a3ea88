#include "run/DeathFeedback.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/PlayerMov.h"
#include "run/Manager.h"
#include "run/SceneNames.h"

namespace game {

namespace {

constexpr float kSequenceSeconds = Manager::kRespawnDelay + Manager::kTrailRestoreDelay;
// The respawn shows as the character standing on its spawn point; a death on the spawn point
// itself shows no move, and its respawn is taken as done this long after the sequence's wait.
constexpr float kRespawnLateness = 0.05f;
// A character whose middle is this close above the water's surface went in from above: its
// radius, and a little for the step in which it touched.
constexpr float kSurfaceReach = 1.5f;
// The double rocks from side to side as it goes under.
constexpr float kSinkRock = 14.0f;

void EmitAll(platform::GameObject& effect) {
  if (auto* p = effect.GetComponent<platform::ParticleSystem>()) p->Emit(p->burstCount);
  for (platform::Transform* child : effect.transform().children()) EmitAll(child->gameObject());
}

}  // namespace

void DeathFeedback::OnStart() {
  manager_.Reset(&platform::FindRequired(names::kManager).RequireComponent<Manager>());
  platform::GameObject& character = platform::FindRequired(names::kPlayerPrefab);
  player_.Reset(&character.RequireComponent<PlayerMov>());
  body_.Reset(&character.transform().RequireChild(0).gameObject());
  water_.Reset(platform::Find(names::kWater));
  deaths_ = player_->numDeaths;
  lastPosition_ = character.transform().position();
  if (platform::Image* f = flash.get()) {
    f->color.a = 0.0f;
    f->SetEnabled(false);
  }
  HideFallen();
}

// After the frame's work, so the death is seen in the frame it happens and the respawn in the
// frame the sequence moves the character.
void DeathFeedback::OnAfterFrame() {
  const PlayerMov* player = player_.get();
  const Manager* manager = manager_.get();
  if (!player || !manager) return;
  const glm::vec3 at = player->transform().position();
  if (player->numDeaths > deaths_) Begin(manager->deathKind, at);
  deaths_ = player->numDeaths;
  if (following_) Follow(*manager, at);
  lastPosition_ = at;
  FadeFlash();
}

std::optional<float> DeathFeedback::WaterSurface() const {
  const platform::GameObject* water = water_.get();
  if (!water) return std::nullopt;
  const platform::Transform& t = water->transform();
  return t.position().y + 0.5f * t.localScale().y;
}

glm::vec3 DeathFeedback::SplashPoint(const glm::vec3& at) const {
  const std::optional<float> surface = WaterSurface();
  // Also a character the water rose over: the splash is where a player sees the water.
  if (surface && at.y - *surface <= kSurfaceReach) return {at.x, *surface, at.z};
  return at;
}

DeathFeedback::Pose DeathFeedback::FallenPose(DeathKind kind, const glm::vec3& from, float seconds) {
  const float s = std::max(seconds, 0.0f);
  const float u = std::min(s / Manager::kTrailRestoreDelay, 1.0f);
  switch (kind) {
    case DeathKind::Water: {
      // Slow at first, bobbing where it went in, then faster: under just as the sequence ends.
      const float depth = kSinkDepth * u * u;
      return {from - glm::vec3(0.0f, depth, 0.0f), 1.0f, kSinkRock * std::sin(3.0f * glm::pi<float>() * u)};
    }
    case DeathKind::Spike:
      return {from + glm::vec3(0.0f, kKnockSpeed * s - 0.5f * kKnockGravity * s * s, 0.0f), 1.0f - 0.4f * u,
              kKnockTurn * s};
    case DeathKind::Fall:
      return {from, std::max(0.0f, 1.0f - s / kVanishSeconds), 360.0f * s};
    case DeathKind::Revive:
      break;
  }
  return {from, 1.0f, 0.0f};
}

void DeathFeedback::Begin(DeathKind kind, const glm::vec3& at) {
  shownKind_ = kind;
  age_ = 0.0f;
  following_ = true;
  respawned_ = false;
  HideFallen();
  switch (kind) {
    case DeathKind::Water:
      Burst(splash, SplashPoint(at));
      flashColour_ = waterFlash;
      break;
    case DeathKind::Spike:
      Burst(spikeBurst, at);
      flashColour_ = spikeFlash;
      break;
    case DeathKind::Fall:
      Burst(fallPuff, at);
      flashColour_ = fallFlash;
      break;
    case DeathKind::Revive:
      return;
  }
  flashAge_ = 0.0f;
}

void DeathFeedback::Follow(const Manager& manager, const glm::vec3& at) {
  age_ += platform::Time::deltaTime();
  const bool moved = at == manager.spawnpoint && lastPosition_ != at;
  if (!respawned_ && (moved || age_ >= Manager::kRespawnDelay + kRespawnLateness)) {
    respawned_ = true;
    Burst(respawnPop, at);
    if (shownKind_ != DeathKind::Revive) ShowFallen(lastPosition_);
  }
  if (age_ >= kSequenceSeconds) {
    following_ = false;
    HideFallen();
  } else if (respawned_) {
    MoveFallen();
  }
}

// The double wears the character's skin, size and turn of the moment it left.
void DeathFeedback::ShowFallen(const glm::vec3& at) {
  platform::GameObject* twin = fallen.get();
  const platform::GameObject* body = body_.get();
  if (!twin || !body) return;
  const auto* mesh = body->GetComponent<platform::MeshFilter>();
  const auto* look = body->GetComponent<platform::MeshRenderer>();
  auto* doubleMesh = twin->GetComponent<platform::MeshFilter>();
  auto* doubleLook = twin->GetComponent<platform::MeshRenderer>();
  if (!mesh || !look || !doubleMesh || !doubleLook) return;
  doubleMesh->mesh = mesh->mesh;
  doubleLook->SetMaterial(look->currentMaterialRef());
  fallenFrom_ = at;
  fallenScale_ = body->transform().lossyScale();
  fallenTurn_ = body->transform().rotation();
  fallenAge_ = 0.0f;
  fallenSurface_ = WaterSurface().value_or(0.0f);
  twin->SetActive(true);
}

void DeathFeedback::MoveFallen() {
  platform::GameObject* twin = fallen.get();
  if (!twin || !twin->activeSelf()) return;
  Pose pose = FallenPose(shownKind_, fallenFrom_, fallenAge_);
  // The sequence sends the water to below the respawn point, often far down: what went under
  // goes with it.
  if (shownKind_ == DeathKind::Water) pose.position.y += WaterSurface().value_or(0.0f) - fallenSurface_;
  // The camera looks along the course's depth: a turn about Z spins the double in the view.
  const glm::quat turn = glm::angleAxis(glm::radians(pose.turn), glm::vec3(0.0f, 0.0f, 1.0f));
  twin->transform().SetPositionAndRotation(pose.position, turn * fallenTurn_);
  twin->transform().SetLocalScale(fallenScale_ * pose.size);
  fallenAge_ += platform::Time::deltaTime();
}

void DeathFeedback::HideFallen() {
  if (platform::GameObject* twin = fallen.get()) twin->SetActive(false);
}

void DeathFeedback::FadeFlash() {
  platform::Image* f = flash.get();
  if (!f || flashAge_ >= kFlashSeconds) return;
  // Unscaled: the flash fades even while a menu holds the game's time.
  flashAge_ += platform::Time::unscaledDeltaTime();
  const float left = std::clamp(1.0f - flashAge_ / kFlashSeconds, 0.0f, 1.0f);
  f->color = glm::vec4(glm::vec3(flashColour_), flashColour_.a * left * left);
  // A clear image over the whole screen still costs a layer of fill on a software renderer.
  f->SetEnabled(left > 0.0f);
}

void DeathFeedback::Burst(const platform::Ref<platform::GameObject>& effect, const glm::vec3& at) {
  platform::GameObject* e = effect.get();
  if (!e) return;
  e->transform().SetPosition(at);
  EmitAll(*e);
  if (auto* sound = e->GetComponent<platform::AudioSource>()) sound->Play();
}

PLATFORM_REGISTER_COMPONENT(DeathFeedback) {
  type.Field("splash", &DeathFeedback::splash)
      .Field("spikeBurst", &DeathFeedback::spikeBurst)
      .Field("fallPuff", &DeathFeedback::fallPuff)
      .Field("respawnPop", &DeathFeedback::respawnPop)
      .Field("fallen", &DeathFeedback::fallen)
      .Field("flash", &DeathFeedback::flash)
      .Field("waterFlash", &DeathFeedback::waterFlash)
      .Field("spikeFlash", &DeathFeedback::spikeFlash)
      .Field("fallFlash", &DeathFeedback::fallFlash);
}

}  // namespace game
