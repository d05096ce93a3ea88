#pragma once
// The game's own scenes, started headless the way the game starts: the start-up scene first
// (the save record and the skin holder), then the main menu or the world map. The record can be
// changed in between, as a player's earlier progress would have left it.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"
#include "save/SaveData.h"
#include "support/EngineFixture.h"

namespace menutest {

class MenuTest : public testsupport::EngineTest {
 protected:
  // Scene 0, then `scene` in place of the main menu it asks for; `prepare` sees the record first.
  void StartAt(int scene, const std::function<void(game::SaveData&)>& prepare = {}) {
    engine().LoadSceneNow(0);
    if (prepare) prepare(record());
    if (scene != 1) {
      engine().LoadSceneNow(scene);
    } else {
      Step();
    }
    Step();
  }

  platform::GameObject& Object(const std::string& path) {
    platform::GameObject* o = engine().FindByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& On(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  bool Exists(const std::string& path) {
    platform::GameObject* o = engine().FindByPath(path);
    return o && !o->destroyPending();
  }
  bool Shown(const std::string& path) { return Exists(path) && Object(path).activeInHierarchy(); }

  game::SaveData& record() { return On<game::SaveData>("DataManager"); }
  platform::InputSystem& input() { return engine().System<platform::InputSystem>(); }
  platform::KeyValueStore& store() { return engine().System<platform::KeyValueStore>(); }
  platform::Camera& camera() { return *platform::Camera::main(engine()); }

  void Tap(glm::vec2 screen) {
    input().SimulateTap(screen);
    Step(2);
  }
  void TapWorld(const glm::vec3& world) { Tap(glm::vec2(camera().WorldToScreenPoint(world))); }
  // The middle of a UI element, on a screen or a world canvas.
  glm::vec2 ScreenPointOf(const std::string& path) {
    auto& r = On<platform::UIRect>(path);
    const platform::Canvas* canvas = r.canvas();
    if (!canvas || canvas->renderMode == platform::Canvas::RenderMode::Screen) return r.ScreenRect().center();
    const glm::vec2 local = r.CanvasRect(platform::Canvas::ScreenSize(engine())).center();
    const glm::vec4 world = canvas->transform().localToWorldMatrix() * glm::vec4(local, 0.0f, 1.0f);
    return glm::vec2(camera().WorldToScreenPoint(glm::vec3(world)));
  }
  void TapUi(const std::string& path) { Tap(ScreenPointOf(path)); }
  void Key(const std::string& name) {
    input().SimulateKeyPress(name);
    Step(2);
  }

  float Lowpass() {
    float hz = 0.0f;
    platform::AudioMixer("Main").GetFloat("Lowpass", hz);
    return hz;
  }
  // Effects played since the last call, as clip names.
  std::vector<std::string> TakeClips() {
    std::vector<std::string> out;
    for (const auto& r : engine().System<platform::AudioSystem>().TakePlayed()) {
      if (r.oneShot) out.push_back(r.clip);
    }
    return out;
  }
};

}  // namespace menutest
