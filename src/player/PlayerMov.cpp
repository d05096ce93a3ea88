/*
 * Turns stick, pad and key input into velocity on the character's rigid body and applies the
 * pick-ups. Each physics step chooses the input device, derives moveDirection, fades
 * externalForce, then sets the horizontal velocity in Steer and the vertical one in ShapeGravity.
 * Jump spends numberOfJumps, and ground contact refills it to maxJumps. PowerUp changes shared
 * fields such as extraMov, springJump and maxJumps, and a Countdown routine changes them back
 * later. OnCreate builds the input before OnEnable can switch it on, and OnStart sets the neutral
 * factors that jumping and falling multiply by.
 */
#include "player/PlayerMov.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registry.h"
#include "platform/input/Input.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Outline.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/UIRect.h"
#include "menus/InGameMenu.h"
#include "player/InputAct.h"
#include "player/PickUpType.h"
#include "player/PowerUpUI.h"
#include "player/SkinAssigner.h"
#include "run/AudioManager.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"
#include "water/Water.h"

namespace game {

namespace {

// Indices for PlaySFX; the second is used when the jump being spent is the last one left.
constexpr int kJumpSound = 0;
constexpr int kLastJumpSound = 5;
constexpr float kRadToDeg = 57.29578f;
constexpr float kMinDirection = 0.1f;
constexpr float kIndicatorSize = 0.4f;
const glm::vec4 kOutlineColour{0.145f, 0.0784f, 0.2078f, 1.0f};
constexpr float kOutlineWidth = 2.5f;
const glm::vec3 kAssistNear{0.0f, 0.0f, 4.0f};
const glm::vec3 kAssistFar{0.0f, 0.0f, 7.0f};
const glm::vec2 kFixedJoystickCorner{100.0f, 100.0f};

// What the pick-ups change.
constexpr int kStarCoinValue = 5;
constexpr float kFeatherFallFactor = 0.2f;
constexpr int kExtraJumpCapacity = 3;
// The jump capacity an extra jump's expiry returns to, whatever the scene's base count.
constexpr int kBaseJumpCapacity = 2;
constexpr float kSpeedBoostBonus = 15.0f;
constexpr float kSuperSpeedBonus = 30.0f;
constexpr float kSpringJumpFactor = 1.4f;
constexpr float kWaterSlowDownTaken = 10.0f;
constexpr float kWaterSlowDownGivenBack = 5.0f;
constexpr float kExtraTimeSeconds = 20.0f;

// A vector shorter than 0.00001 becomes zero, because dividing by a zero length would give NaN. A
// stick at rest therefore yields a zero direction.
glm::vec3 NormalisedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  return length < 0.00001f ? glm::vec3(0.0f) : v / length;
}

// Height is dropped before normalising, so a camera tilted down still gives a full-length
// direction along the ground.
glm::vec3 Flat(const glm::vec3& v) { return NormalisedOrZero({v.x, 0.0f, v.z}); }

}  // namespace

PlayerMov::PlayerMov() = default;
PlayerMov::~PlayerMov() = default;

// Works on the sum of both axes, not the stick's length, so diagonals reach full strength sooner.
// For (0.3, 0.2) the sum is 0.5, less 0.125 is 0.375, doubled is 0.75.
float PlayerMov::SteeringFactor(float x, float z) {
  const float s = std::abs(x) + std::abs(z);
  return std::min(2.0f * std::clamp(s - 0.125f, 0.0f, 1.0f), 1.0f);
}

std::vector<std::string> PlayerMov::SetupProblems() const {
  std::vector<std::string> problems;
  if (transform().childCount() < 1) problems.push_back("the character needs its mesh as its first child");
  // The count is checked first so that GetChild(1) is not asked for a child that does not exist.
  const platform::Transform* trail = transform().childCount() >= 2 ? transform().GetChild(1) : nullptr;
  if (!trail || !trail->gameObject().GetComponent<platform::TrailRenderer>()) {
    problems.push_back("the character needs its trail (a TrailRenderer) as its second child");
  }
  // The trail's length is the share of the jumps left: a run must start with some.
  if (numberOfJumps < 1) problems.push_back("numberOfJumps, the jumps a run starts with, must be 1 or more");
  return problems;
}

void PlayerMov::OnCreate() {
  assistTrail.Reset(GetComponent<platform::LineRenderer>());
  childFBX.Reset(&transform().RequireChild(0).gameObject());
  // Dressed in the skin chosen in the shop; a level started without the start-up scene keeps
  // the look the level scene gives the character.
  if (platform::GameObject* skins = platform::Find(names::kSkinManager)) {
    skins->RequireComponent<SkinAssigner>().AssignSkin(childFBX->RequireComponent<platform::MeshFilter>(),
                                                       transform().RequireChild(1).gameObject().RequireComponent<platform::TrailRenderer>());
  }
  auto& outline = childFBX->AddComponent<platform::Outline>();
  outline.mode = platform::Outline::Mode::OutlineAndSilhouette;
  outline.outlineColor = kOutlineColour;
  outline.outlineWidth = kOutlineWidth;
  SetUpInput();
}

void PlayerMov::SetUpInput() {
  const SaveData& record = platform::FindRequired(names::kDataManager).RequireComponent<SaveData>();
  // One of the two on-screen sticks is selected and the other's object is switched off, so a
  // single stick is shown and read.
  if (record.fixedJoy) {
    joystickSelected = fixedJoy;
    dynamicJoy->gameObject().SetActive(false);
    fixedJoy->gameObject().RequireComponent<platform::UIRect>().anchoredPosition = kFixedJoystickCorner;
  } else {
    joystickSelected = dynamicJoy;
    fixedJoy->gameObject().SetActive(false);
  }
  controls = std::make_shared<InputAct>();
  usingGamepad = DetectGamePads();
  if (usingGamepad) AttachGamepad();
  // On a desktop a controller plugged in or pulled out during the level is taken up or dropped;
  // a phone keeps the choice made here for the whole level.
  if (platform::Input::DesktopControls()) {
    // The handler captures this, so its id is kept for OnDestroy to remove it before the object
    // goes away.
    deviceHandler_ = platform::Input::system().deviceChanged().Add(
        [this](const platform::DeviceChange& change) { OnDeviceChanged(change); });
  }
}

// Subscribes the pad handlers at most once per character. Without the flag, replugging a pad would
// add a second set and one press would call Jump twice.
void PlayerMov::AttachGamepad() {
  if (gamepadAttached_) return;
  gamepadAttached_ = true;
  auto gameplay = controls->Gameplay();
  gameplay.Jump().performed.Add([this](platform::CallbackContext&) { Jump(); });
  gameplay.Move().performed.Add([this](platform::CallbackContext& c) { gamePadDir = c.ReadValue<glm::vec2>(); });
  // Releasing the stick has to clear the stored direction, as OnPhysicsStep keeps reading the last
  // value between events.
  gameplay.Move().canceled.Add([this](platform::CallbackContext&) { gamePadDir = glm::vec2(0.0f); });
}

void PlayerMov::OnDeviceChanged(const platform::DeviceChange&) {
  usingGamepad = DetectGamePads();
  if (usingGamepad) {
    AttachGamepad();
  } else {
    // A direction held at the moment of unplugging would otherwise still be stored when a pad is
    // connected again.
    gamePadDir = glm::vec2(0.0f);
  }
}

void PlayerMov::OnDestroy() {
  // The id stays 0 when no handler was added, as on a phone, and there is nothing to remove.
  if (deviceHandler_) platform::Input::system().deviceChanged().Remove(deviceHandler_);
}

// Empty names in the list do not count as pads, so a list holding nothing but empty names gives
// false.
bool PlayerMov::DetectGamePads() const {
  for (const std::string& name : platform::Input::GetJoystickNames()) {
    if (!name.empty()) return true;
  }
  return false;
}

void PlayerMov::OnEnable() {
  // The null check covers an enable that comes before SetUpInput has created the controls.
  if (controls) controls->Gameplay().Enable();
}

void PlayerMov::OnDisable() {
  if (controls) controls->Gameplay().Disable();
}

void PlayerMov::OnStart() {
  animPlayer.Reset(GetComponent<platform::Animator>());
  // Both are multipliers, so 1 means no effect. This replaces whatever values the fields held
  // before the start.
  featherfall = 1.0f;
  springJump = 1.0f;
  // The starting count becomes the capacity that ground contact refills to and that OnFrame
  // divides by.
  maxJumps = numberOfJumps;
  rb.Reset(GetComponent<platform::Rigidbody>());
}

// With joyCorrect the stick is read relative to the camera; without it, along fixed world axes,
// where a stick pushed right (1, 0) gives (0, 0, -1). The result can be shorter or longer than 1,
// and the caller normalises it.
glm::vec3 PlayerMov::StickToWorld() const {
  if (!joyCorrect) return {dirZ, 0.0f, -dirX};
  const platform::Transform& cam = mainCam->transform();
  return Flat(cam.forward()) * dirZ + Flat(cam.right()) * dirX;
}

// A timed-out run leaves the character where it stopped until a revive: no steering, no push,
// no jumps, so it cannot walk on to the finish line.
bool PlayerMov::TimedOut() const {
  // Without a manager the run never counts as timed out.
  const Manager* run = manager.get();
  return run && run->timeOut;
}

void PlayerMov::OnPhysicsStep() {
  // Counted before the step; a contact with ground in it sets the count back to 0.
  stepsSinceGround_ += 1;
  // Leaving here skips everything below, so the body also gets no extra gravity and a push stops
  // fading.
  if (!joystickSelected || TimedOut()) return;
  // A phone reads one device for the level. A desktop reads the pad while its stick is moved and
  // the keyboard or the on-screen stick otherwise, so every device in reach steers.
  const bool padSteers = usingGamepad && (!platform::Input::DesktopControls() || gamePadDir != glm::vec2(0.0f));
  if (padSteers) {
    dirX = gamePadDir.x;
    dirZ = gamePadDir.y;
  } else {
    dirX = joystickSelected->Horizontal();
    dirZ = joystickSelected->Vertical();
  }
  // Normalising discards how far the stick is pushed; that strength comes back through
  // SteeringFactor.
  moveDirection = NormalisedOrZero(StickToWorld());
  const float directionLength = glm::length(moveDirection);
  indicator->transform().SetLocalScale({kIndicatorSize, kIndicatorSize, kIndicatorSize * directionLength});
  const float steering = SteeringFactor(dirX, dirZ);
  // Below the threshold the yaw is left alone, so the character keeps facing its last direction
  // when the stick is released.
  if (directionLength >= kMinDirection) {
    const float yaw = std::atan2(moveDirection.x, moveDirection.z) * kRadToDeg;
    transform().SetEulerAngles({0.0f, yaw, 0.0f});
    // Rotate adds to the mesh's current rotation, so it rolls on by up to 8 degrees each physics
    // step.
    childFBX->transform().Rotate({kRollDegrees * steering, 0.0f, 0.0f});
    assistTrail->SetPosition(1, kAssistNear);
  } else {
    assistTrail->SetPosition(1, kAssistFar);
  }
  // With a step of 0.02 s each pass removes 14 percent, so a push of 10 becomes 8.6. Once it is at
  // or below the cutoff it is zeroed and movSpeed returns to 50, so another movSpeed set from
  // outside lasts no longer than the push.
  if (glm::length(externalForce) > kPushCutoff) {
    externalForce -= externalForce * kPushDecay * platform::Time::fixedDeltaTime();
  } else {
    externalForce = glm::vec3(0.0f);
    movSpeed = kBaseSpeed;
  }
  // Steer overwrites the horizontal velocity, so the push is added after it rather than before.
  Steer(steering);
  rb->AddForce(externalForce, platform::ForceMode::Impulse);
  ShapeGravity();
}

// Near a wall or an overhang ahead the character keeps its momentum instead of pressing into it.
void PlayerMov::Steer(float steering) {
  const glm::vec3 velocity = rb->velocity;
  // The probe points forward and about 27 degrees upward. On a hit the function returns without
  // touching the velocity.
  const glm::vec3 probe = glm::normalize(transform().forward() + glm::vec3(0.0f, 0.5f, 0.0f));
  platform::RaycastHit ahead;
  if (platform::Physics::Raycast(transform().position(), probe, ahead, kForwardProbeLength)) return;
  // Zero steering gives zero horizontal speed, so letting go of the stick stops the character at
  // once. With steering 0.75, movSpeed 50 and extraMov 15 the speed is 48.75.
  const float speed = steering * (movSpeed + extraMov);
  // The vertical part is carried over unchanged, as it belongs to Jump and ShapeGravity.
  rb->velocity = {moveDirection.x * speed, velocity.y, moveDirection.z * speed};
}

void PlayerMov::ShapeGravity() {
  const float g = platform::Physics::gravity().y;
  const float step = platform::Time::fixedDeltaTime();
  glm::vec3 velocity = rb->velocity;
  // One is subtracted because the physics engine already applies gravity once. The feather factor
  // scales just this added part: with gravity -10 and a multiplier of 7.5 the extra pull is 65, or
  // 13 at a factor of 0.2.
  if (velocity.y < 0.0f) velocity.y += g * (fallMultiplier - 1.0f) * step * featherfall;
  rb->velocity = velocity;
  velocity = rb->velocity;
  // Applies to every rise, whether or not the jump key is held. JumpSpeed counts on this same
  // multiplier.
  if (velocity.y > 0.0f) velocity.y += g * (lowJumpMultiplier - 1.0f) * step;
  rb->velocity = velocity;
}

void PlayerMov::OnFrame() {
  coinCounter->text = std::to_string(totalCoins);
  // The trail's target is the share of jumps left: one of two gives 0.25 s. The cast avoids
  // integer division, and maxJumps must not be 0.
  const float target = static_cast<float>(numberOfJumps) * kFullTrailSeconds / static_cast<float>(maxJumps);
  // The clamp keeps a frame longer than half a second from carrying the trail past its target.
  const float t = std::clamp(2.0f * platform::Time::deltaTime(), 0.0f, 1.0f);
  trail->time += (target - trail->time) * t;
  // Brings the count down after an extra jump expires: 3 jumps with a capacity of 2 become 2.
  if (numberOfJumps > maxJumps) numberOfJumps = maxJumps;
}

void PlayerMov::OnAfterFrame() {
  shadowCaster->transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  // Space is polled directly and does not pass through the controls object, so it works with no
  // pad attached.
  if (platform::Input::GetKeyDown("space")) Jump();
}

bool PlayerMov::PanelHasTheKeys() const {
  const platform::UINavigator* focus = menuFocus.get();
  // With no menuFocus set, the keys belong to the character.
  return focus && focus->focused();
}

void PlayerMov::Jump() {
  // A paused game takes no jumps: a key or pad press in the pause menu would spend one.
  if (numberOfJumps < 1 || platform::Time::timeScale() == 0.0f || TimedOut() || PanelHasTheKeys()) return;
  numJumps += 1;
  // Chosen before the count is lowered, so a count of 1 means this is the last jump.
  jumpSound->PlaySFX(numberOfJumps == 1 ? kLastJumpSound : kJumpSound);
  partS->Clear();
  partS->Play();
  numberOfJumps -= 1;
  glm::vec3 velocity = rb->velocity;
  // Dropping the old vertical speed makes a mid-air jump rise at the same speed whether the
  // character was falling or climbing.
  velocity.y = 0.0f;
  // JumpSpeed reads the body's velocity, which still holds the old value here because it is
  // written back on the next line.
  velocity.y += JumpSpeed();
  rb->velocity = velocity;
  // Set after JumpSpeed has run; set earlier, it would rule out the ledge grace for this very
  // jump.
  jumpedSinceGround_ = true;
  animPlayer->Play("PlayerJump");
}

// The upward speed of a jump. With the ledge grace, the first jump soon after walking off a
// ledge makes up the height the fall has taken since, so it tops out as one from the ledge would.
float PlayerMov::JumpSpeed() const {
  const float speed = jumpForce * springJump;
  constexpr float kSlack = 1e-4f;
  // Time off the ground is counted in physics steps: 5 steps of 0.02 s make 0.1 s. The slack keeps
  // float rounding from rejecting a jump exactly on the limit.
  const float sinceGround = static_cast<float>(stepsSinceGround_) * platform::Time::fixedDeltaTime();
  const bool inGrace = ledgeGrace > 0.0f && !jumpedSinceGround_ && sinceGround <= ledgeGrace + kSlack;
  const float drop = groundHeight_ - transform().position().y;
  // A character level with or above its last ground height, or still rising, has no fall to make
  // up and gets the plain speed.
  if (!inGrace || drop <= 0.0f || rb->velocity.y > 0.0f) return speed;
  // The deceleration of a rise, as the engine's gravity and ShapeGravity produce it together.
  const float rising = -platform::Physics::gravity().y * lowJumpMultiplier;
  // From v² = u² + 2ah, the speed that also covers the lost height. With speed 27, gravity -10,
  // multiplier 6 and a drop of 1 it is the root of 729 + 120, about 29.1.
  return std::sqrt(speed * speed + 2.0f * rising * drop);
}

// Any continuing contact counts: a wall with ground within reach below refills the jumps too.
void PlayerMov::OnCollisionStay(const platform::Collision&) {
  // Both a contact and ground within 2 units below the character's position are needed. The height
  // stored is the character's own, not that of the ground, as JumpSpeed compares it with the same
  // position later.
  if (platform::Physics::Raycast(transform().position(), glm::vec3(0.0f, -1.0f, 0.0f), hit, kGroundProbeLength)) {
    numberOfJumps = maxJumps;
    stepsSinceGround_ = 0;
    groundHeight_ = transform().position().y;
    jumpedSinceGround_ = false;
  }
}

void PlayerMov::PlayerHit() {
  // Clears any push still acting. The velocity is left as it is, and useGravity stays off when
  // this returns.
  externalForce = glm::vec3(0.0f);
  rb->useGravity = false;
  animPlayer->Play("PlayerHit");
}

void PlayerMov::PowerUp(int type) {
  using namespace pickup;
  // Raised before the switch because StartTimed passes the new count to the display. Coins,
  // surprises and unknown types take it back in their own cases.
  numPowerUps += 1;
  switch (type) {
    case kCoin:
      totalCoins += 1;
      numPowerUps -= 1;
      break;
    case kStarCoin:
      starCoinPicked = true;
      totalCoins += kStarCoinValue;
      numPowerUps -= 1;
      break;
    case kGreenCoin:
      greenCoins += 1;
      powerUpUI->GreenCoinActivation(greenCoins);
      numPowerUps -= 1;
      break;
    case kFeatherFall:
      featherfall = kFeatherFallFactor;
      StartTimed(type, type, kFeatherFallSeconds);
      break;
    case kExtraJump:
      // Adds a jump at once instead of waiting for the next landing: 2 of 2 becomes 3 of 3.
      numberOfJumps += 1;
      maxJumps = kExtraJumpCapacity;
      StartTimed(type, type, kTimedSeconds);
      break;
    case kSpeedBoost:
      // Added rather than assigned, so boosts stack: two give 30, and each countdown takes back
      // its own 15.
      extraMov += kSpeedBoostBonus;
      StartTimed(type, type, kTimedSeconds);
      break;
    case kSpringJump:
      springJump = kSpringJumpFactor;
      StartTimed(type, type, kTimedSeconds);
      break;
    case kTimerFreeze:
      manager->shouldCount = false;
      StartTimed(type, type, kTimedSeconds);
      break;
    case kWaterSlowDown: {
      Water& water = platform::FindRequired(names::kWater).RequireComponent<Water>();
      // Held at 0 so that slow water does not start moving backwards.
      water.moveSpeed = std::max(0.0f, water.moveSpeed - kWaterSlowDownTaken);
      StartTimed(type, type, kTimedSeconds);
      break;
    }
    case kExtraTime:
      // The manager caps the timer at its maximum on its next frame.
      manager->timer += kExtraTimeSeconds;
      break;
    case kEmpty:
    case kEmptyToo:
      break;
    case kSurprise:
      // Counted once, as the type it turns into.
      numPowerUps -= 1;
      // The draw yields 1 to 8, never another surprise, so this goes one level deep. The inner
      // call does the counting.
      PowerUp(DrawSurprise());
      break;
    case kSuperSpeed:
      extraMov += kSuperSpeedBonus;
      // Borrows the speed boost's icon but keeps its own type, so that Countdown takes back 30 and
      // not 15.
      StartTimed(type, kSpeedBoost, kSuperSpeedSeconds);
      break;
    case kCoinDoubler:
      totalCoins *= 2;
      break;
    default:
      numPowerUps -= 1;
      platform::Log::Error("Unknown pick-up type " + std::to_string(type) + " taken by '" + gameObject().path() + "'");
      break;
  }
}

void PlayerMov::StartTimed(int type, int icon, float seconds) {
  // The countdown is started separately from the message, so the effect still ends when all slots
  // are busy and no icon is shown.
  powerUpUI->Activate(icon, numPowerUps, seconds);
  StartRoutine(Countdown(type, seconds));
}

platform::Routine PlayerMov::Countdown(int type, float timer) {
  using namespace pickup;
  co_await platform::Wait{timer};
  // Each case reverses what PowerUp did for the same type; a new timed type needs a case in both,
  // or its effect stays on.
  switch (type) {
    case kFeatherFall:
      featherfall = 1.0f;
      break;
    case kExtraJump:
      // A jump count above the capacity is clamped on the next frame.
      maxJumps = kBaseJumpCapacity;
      break;
    case kSpeedBoost:
      extraMov -= kSpeedBoostBonus;
      break;
    case kSpringJump:
      springJump = 1.0f;
      break;
    case kTimerFreeze:
      manager->shouldCount = true;
      break;
    case kWaterSlowDown:
      // Gives back less than was taken: water at 12 drops to 2 and then returns to 7.
      platform::FindRequired(names::kWater).RequireComponent<Water>().moveSpeed += kWaterSlowDownGivenBack;
      break;
    case kSuperSpeed:
      extraMov -= kSuperSpeedBonus;
      break;
    default:
      break;
  }
}

// Private state such as extraMov and moveDirection is not registered. A numberOfJumps of 0 passes
// the minimum here but is reported by SetupProblems.
PLATFORM_REGISTER_COMPONENT(PlayerMov) {
  type.Field("joyCorrect", &PlayerMov::joyCorrect)
      .Field("movSpeed", &PlayerMov::movSpeed).Min(0)
      .Field("featherfall", &PlayerMov::featherfall).Min(0)
      .Field("springJump", &PlayerMov::springJump).Min(0)
      .Field("externalForce", &PlayerMov::externalForce)
      .Field("indicator", &PlayerMov::indicator)
      .Field("assistTrail", &PlayerMov::assistTrail)
      .Field("jumpForce", &PlayerMov::jumpForce).Min(0)
      .Field("lowJumpMultiplier", &PlayerMov::lowJumpMultiplier).Positive()
      .Field("fallMultiplier", &PlayerMov::fallMultiplier).Positive()
      .Field("numberOfJumps", &PlayerMov::numberOfJumps).Min(0)
      .Field("maxJumps", &PlayerMov::maxJumps).Min(1)
      .Field("inGameMenu", &PlayerMov::inGameMenu)
      .Field("shadowCaster", &PlayerMov::shadowCaster)
      .Field("coinCounter", &PlayerMov::coinCounter)
      .Field("manager", &PlayerMov::manager)
      .Field("jumpSound", &PlayerMov::jumpSound)
      .Field("dynamicJoy", &PlayerMov::dynamicJoy)
      .Field("fixedJoy", &PlayerMov::fixedJoy)
      .Field("joystickSelected", &PlayerMov::joystickSelected)
      .Field("mainCam", &PlayerMov::mainCam)
      .Field("trail", &PlayerMov::trail)
      .Field("partS", &PlayerMov::partS)
      .Field("powerUpUI", &PlayerMov::powerUpUI)
      .Field("greenCoins", &PlayerMov::greenCoins).Min(0)
      .Field("starCoinPicked", &PlayerMov::starCoinPicked)
      .Field("starCoinSecured", &PlayerMov::starCoinSecured)
      .Field("totalCoins", &PlayerMov::totalCoins).Min(0)
      .Field("numJumps", &PlayerMov::numJumps).Min(0)
      .Field("numDeaths", &PlayerMov::numDeaths).Min(0)
      .Field("numPowerUps", &PlayerMov::numPowerUps).Min(0)
      .Field("usingGamepad", &PlayerMov::usingGamepad)
      .Field("menuFocus", &PlayerMov::menuFocus)
      .Field("ledgeGrace", &PlayerMov::ledgeGrace)
      .Op("Jump", &PlayerMov::Jump)
      .Op("PlayerHit", &PlayerMov::PlayerHit)
      .Op("PowerUp", &PlayerMov::PowerUp);
}

}  // namespace game
