#pragma once
// The character controller: steers the body from the stick every physics step, launches jumps
// at a fixed upward speed, shapes gravity (a heavy rise and a heavier fall), refills the jumps
// when ground lies close below, takes pushes from the level, drives the little visual aids, and
// carries the run's counters.
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/animation/Animator.h"
#include "platform/input/DeviceChange.h"
#include "platform/input/HandlerList.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"
#include "platform/ui/UINavigator.h"

namespace game {

class AudioManager;
class InGameMenu;
class InputAct;
class Manager;
class PowerUpUI;

class PlayerMov : public platform::Component {
 public:
  static constexpr float kBaseSpeed = 50.0f;
  static constexpr float kPushCutoff = 0.05f;
  static constexpr float kPushDecay = 7.0f;
  static constexpr float kForwardProbeLength = 4.4f;
  static constexpr float kGroundProbeLength = 2.0f;
  static constexpr float kRollDegrees = 8.0f;
  static constexpr float kFullTrailSeconds = 0.5f;

  bool joyCorrect = true;
  float movSpeed = 0.0f;
  float featherfall = 0.0f;
  float springJump = 0.0f;
  glm::vec3 externalForce{0.0f};
  platform::Ref<platform::GameObject> indicator;
  platform::Ref<platform::LineRenderer> assistTrail;
  float jumpForce = 27.0f;
  float lowJumpMultiplier = 6.0f;
  float fallMultiplier = 7.5f;
  int numberOfJumps = 0;
  int maxJumps = 0;
  platform::Ref<InGameMenu> inGameMenu;
  platform::Ref<platform::GameObject> shadowCaster;
  platform::Ref<platform::Text> coinCounter;
  platform::Ref<Manager> manager;
  platform::Ref<AudioManager> jumpSound;
  platform::Ref<platform::Joystick> dynamicJoy;
  platform::Ref<platform::Joystick> fixedJoy;
  platform::Ref<platform::Joystick> joystickSelected;
  platform::Ref<platform::Camera> mainCam;
  platform::Ref<platform::TrailRenderer> trail;
  platform::Ref<platform::ParticleSystem> partS;
  platform::Ref<PowerUpUI> powerUpUI;
  int greenCoins = 0;
  bool starCoinPicked = false;
  bool starCoinSecured = false;
  int totalCoins = 0;
  int numJumps = 0;
  int numDeaths = 0;
  int numPowerUps = 0;
  std::shared_ptr<InputAct> controls;
  bool usingGamepad = false;
  // The screen's key and pad focus. While it is on a panel's button (a menu, an end screen, the
  // tutorial's prompts) the jump keys are the panel's: the pad's south button presses that button
  // rather than spending a jump, and space does nothing.
  platform::Ref<platform::UINavigator> menuFocus;
  // Seconds after the character walks off the ground in which a jump still rises as if from
  // there (the ledge grace of the assist options); 0 leaves every jump as it is.
  float ledgeGrace = 0.0f;

  PlayerMov();
  ~PlayerMov() override;

  // The character's object carries its mesh as the first child and its trail as the second.
  std::vector<std::string> SetupProblems() const override;
  void OnCreate() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnAfterFrame() override;
  void OnCollisionStay(const platform::Collision& collision) override;

  void Jump();
  void PlayerHit();
  // Applies a pick-up of the given type (the codes of PickUpType.h); a timed power-up shows
  // its message and undoes itself when its countdown ends.
  void PowerUp(int type);

  // min(2 × clamp(|x| + |z| − 0.125, 0, 1), 1): nothing for a barely moved stick, full from 0.625.
  static float SteeringFactor(float dirX, float dirZ);
  glm::vec3 direction() const { return moveDirection; }
  float extraSpeed() const { return extraMov; }
  glm::vec2 gamepadDirection() const { return gamePadDir; }

 private:
  void SetUpInput();
  bool TimedOut() const;
  bool PanelHasTheKeys() const;
  bool DetectGamePads() const;
  void AttachGamepad();
  void OnDeviceChanged(const platform::DeviceChange& change);
  glm::vec3 StickToWorld() const;
  void Steer(float steering);
  void ShapeGravity();
  float JumpSpeed() const;
  // Shows the message of a timed power-up and starts the countdown that ends it.
  void StartTimed(int type, int icon, float seconds);
  // Ends a timed power-up after `timer` seconds of game time. Never cancelled: a death, a revive
  // or a second pick-up of the same kind leaves it running.
  platform::Routine Countdown(int type, float timer);

  glm::vec3 moveDirection{0.0f};
  float dirX = 0.0f;
  float dirZ = 0.0f;
  platform::Ref<platform::Rigidbody> rb;
  platform::RaycastHit hit;
  float extraMov = 0.0f;
  platform::Ref<platform::Animator> animPlayer;
  platform::Ref<platform::GameObject> childFBX;
  glm::vec2 gamePadDir{0.0f};
  bool gamepadAttached_ = false;
  // How many physics steps ago and at what height the ground probe last found ground under the
  // character, and whether it has jumped since: what the ledge grace measures a jump against.
  int stepsSinceGround_ = 0;
  float groundHeight_ = 0.0f;
  bool jumpedSinceGround_ = true;
  platform::HandlerId deviceHandler_ = 0;
};

}  // namespace game
