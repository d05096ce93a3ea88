#include "player/StarCoin.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/Registry.h"
#include "platform/physics/Collider.h"
#include "menus/InGameMenu.h"
#include "player/PlayerMov.h"
#include "run/SceneNames.h"

namespace game {

namespace {
const glm::vec4 kTakenColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr const char* kTakenState = "StarCoinAnim";
}  // namespace

std::vector<std::string> StarCoin::SetupProblems() const {
  std::vector<std::string> problems;
  if (transform().childCount() < 1) problems.push_back("the star coin needs its model as its first child");
  if (!GetComponent<platform::Animator>()) problems.push_back("the star coin needs an Animator for its states");
  if (!GetComponent<platform::AudioSource>()) problems.push_back("the star coin needs an AudioSource for its sound");
  return problems;
}

void StarCoin::OnStart() {
  childFBX.Reset(&transform().RequireChild(0).gameObject());
  Anim();
}

// Also asked for by a touch or a death before the coin's first frame.
platform::Animator& StarCoin::Anim() {
  if (!anim) anim.Reset(&gameObject().RequireComponent<platform::Animator>());
  return *anim;
}

void StarCoin::OnEnable() { deathSubscription_.Enable(this, &StarCoin::ResetCoin); }
void StarCoin::OnDestroy() { deathSubscription_.Release(); }

// A fixed angle a frame, whatever the frame time.
void StarCoin::OnFrame() { childFBX->transform().Rotate({0.0f, kSpinDegreesPerFrame, 0.0f}); }

void StarCoin::OnTriggerEnter(platform::Collider& other) {
  if (!other.gameObject().CompareTag(names::kPlayerTag)) return;
  // Already taken and out of sight: passing through its place again is not a second take.
  if (Anim().IsInState(kTakenState)) return;
  gameObject().RequireComponent<platform::AudioSource>().Play();
  other.gameObject().RequireComponent<PlayerMov>().starCoinPicked = true;
  Anim().Play(kTakenState);
  platform::FindRequired(names::kCanvas).RequireComponent<InGameMenu>().starCoinImg->color = kTakenColour;
}

// Whether or not the coin was taken or kept at a checkpoint.
void StarCoin::ResetCoin() { Anim().Play("ResetCoin"); }

PLATFORM_REGISTER_COMPONENT(StarCoin) {
  type.Field("anim", &StarCoin::anim).Field("childFBX", &StarCoin::childFBX);
}

}  // namespace game
