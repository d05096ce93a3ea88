#include "SoakPlayer.h"

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runner/Runner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UIRect.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "run/TimeOut.h"

namespace soak {

namespace {

using nlohmann::json;

const char* const kMenuKeys[] = {"up", "down", "left", "right", "return", "escape"};
const char* const kAdOutcomes[] = {"finished", "skipped", "failed"};

}  // namespace

void SoakPlayer::Command(platform::Engine& engine, const std::string& name, const json& body) {
  // What a command cannot do right now (no stick on screen) is no fault of the game's.
  platform::RunnerExtensions::Commands().at(name)(engine, body);
}

glm::vec2 SoakPlayer::ScreenPoint(const platform::Engine& engine) {
  return {Uniform(0.0f, static_cast<float>(engine.screenWidth())), Uniform(0.0f, static_cast<float>(engine.screenHeight()))};
}

// A new stick every quarter to one second: a fifth of the time let go, otherwise any direction at
// any deflection.
void SoakPlayer::Steer(platform::Engine& engine) {
  if (stickFrames_-- <= 0) {
    stickFrames_ = std::uniform_int_distribution<int>(15, 60)(rng_);
    const float angle = Uniform(0.0f, 6.2831853f);
    stick_ = OneIn(5) ? glm::vec2(0.0f) : glm::vec2(std::cos(angle), std::sin(angle)) * Uniform(0.1f, 1.0f);
  }
  if (platform::Joystick::InUse(engine)) Command(engine, "stick", {stick_.x, stick_.y});
}

// Any button that shows and can be pressed: the pause menu's, the results', the map's, the shop's.
void SoakPlayer::TapAButton(platform::Engine& engine) {
  std::vector<glm::vec2> centres;
  const platform::Rect screen{{0.0f, 0.0f}, {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())}};
  for (const auto& object : engine.objects()) {
    if (!object->activeInHierarchy()) continue;
    const auto* button = object->GetComponent<platform::Button>();
    const auto* rect = object->GetComponent<platform::UIRect>();
    if (!button || !rect || !button->isActiveAndEnabled() || !button->interactable) continue;
    const glm::vec2 centre = rect->ScreenRect().center();
    if (screen.Contains(centre)) centres.push_back(centre);
  }
  if (centres.empty()) return;
  const glm::vec2 at = centres[std::uniform_int_distribution<std::size_t>(0, centres.size() - 1)(rng_)];
  Command(engine, "tap", {at.x, at.y});
}

// Out of time with the revive still unused: now and then the player watches the ad for it.
void SoakPlayer::Revive(platform::Engine& engine) {
  const platform::GameObject* holder = platform::Find(game::names::kManager);
  const game::Manager* manager = holder ? holder->GetComponent<game::Manager>() : nullptr;
  if (!manager || !manager->timeOut || manager->playerRevived || !manager->timeOutCS) return;
  const platform::Button* revive = manager->timeOutCS->reviveButton.get();
  if (!revive || !revive->isActiveAndEnabled()) return;
  const auto* rect = revive->GetComponent<platform::UIRect>();
  if (!rect) return;
  Command(engine, "ad", "finished");
  const glm::vec2 at = rect->ScreenRect().center();
  Command(engine, "tap", {at.x, at.y});
}

void SoakPlayer::Act(platform::Engine& engine) {
  const bool inLevel = engine.sceneBuildIndex() == game::names::kLevelScene;
  Steer(engine);
  if (OneIn(30)) Command(engine, "key", "space");
  if (OneIn(inLevel ? 1200 : 400)) Command(engine, "key", "escape");
  if (OneIn(inLevel ? 120 : 25)) TapAButton(engine);
  if (OneIn(150)) {
    const glm::vec2 p = ScreenPoint(engine);
    Command(engine, "tap", {p.x, p.y});
  }
  if (!inLevel && OneIn(90)) {
    const glm::vec2 from = ScreenPoint(engine), to = ScreenPoint(engine);
    Command(engine, "drag", {{from.x, from.y}, {to.x, to.y}, Uniform(0.1f, 0.6f)});
  }
  if (OneIn(300)) Command(engine, "key", kMenuKeys[std::uniform_int_distribution<int>(0, 5)(rng_)]);
  if (OneIn(200)) Command(engine, "ad", kAdOutcomes[std::uniform_int_distribution<int>(0, 2)(rng_)]);
  if (OneIn(90)) Revive(engine);
}

}  // namespace soak
