#pragma once
// The level scene as the game ships it, started headless on a small course given as JSON:
// scene 0 first (the persistent save record), then the level scene, whose manager builds the
// course in its first frame.
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/Prefab.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIRect.h"
#include "player/PlayerMov.h"
#include "run/CameraFollower.h"
#include "run/Manager.h"
#include "save/SaveData.h"
#include "support/EngineFixture.h"
#include "water/Water.h"

namespace gametest {

// A wide floor around the start point, nothing else.
inline constexpr const char* kFlatCourse = R"({"name": "Flat", "children": [
  {"name": "Ground", "position": [0, -1, 0], "scale": [200, 2, 200],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1]}]}]})";

class LevelTest : public testsupport::EngineTest {
 protected:
  // The object of a shipped course file, as the text StartLevel takes.
  std::string ShippedCourse(const std::string& name) {
    std::ifstream file(engine().config().assetsDir / "courses" / (name + ".json"));
    return nlohmann::json::parse(file).at("object").dump();
  }
  // `beforeLevel` runs once scene 0 is up, one frame before the level scene loads;
  // `beforeStart` once the level scene is built, before its first frame.
  void StartLevel(const std::string& course = kFlatCourse, int slot = 0,
                  const std::function<void()>& beforeLevel = {}, const std::function<void()>& beforeStart = {}) {
    engine().LoadSceneNow(0);
    if (beforeLevel) {
      beforeLevel();
      Step();
    }
    record().currentLevel = slot;
    while (record().titleName.size() <= static_cast<std::size_t>(slot)) record().titleName.push_back("Test");
    engine().LoadSceneNow(3);
    auto& list = manager().levelList;
    if (list.size() <= static_cast<std::size_t>(slot)) list.resize(static_cast<std::size_t>(slot) + 1);
    list[static_cast<std::size_t>(slot)] = platform::Prefab::FromJson("test course", nlohmann::json::parse(course));
    if (beforeStart) beforeStart();
    Step();
  }

  // A path from the scene roots; a bare name also finds an object parented since (the character
  // riding a platform).
  platform::GameObject& Object(const std::string& path) {
    platform::GameObject* o = engine().FindByPath(path);
    if (!o && path.find('/') == std::string::npos) o = engine().Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& On(const std::string& path) {
    T* c = Object(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }

  game::SaveData& record() { return On<game::SaveData>("DataManager"); }
  game::Manager& manager() { return On<game::Manager>("Manager"); }
  game::PlayerMov& player() { return On<game::PlayerMov>("PlayerPrefab"); }
  platform::GameObject& playerObject() { return Object("PlayerPrefab"); }
  platform::Rigidbody& body() { return On<platform::Rigidbody>("PlayerPrefab"); }
  game::Water& water() { return On<game::Water>("Water"); }
  game::CameraFollower& follower() { return On<game::CameraFollower>("Camera"); }
  platform::InputSystem& input() { return engine().System<platform::InputSystem>(); }
  platform::AudioSystem& audio() { return engine().System<platform::AudioSystem>(); }

  // A tap in the middle of a UI element, as a finger or the mouse would give it.
  void Tap(const std::string& path) {
    input().SimulateTap(On<platform::UIRect>(path).ScreenRect().center());
    Step(2);
  }
  void Press(const char* key) {
    input().SimulateKeyPress(key);
    Step(1);
  }
  // Moves the character and its body, at rest.
  void Place(const glm::vec3& p) {
    playerObject().transform().SetPosition(p);
    body().velocity = glm::vec3(0.0f);
  }
  // Effects played since the last call, as clip names.
  std::vector<std::string> TakeClips() {
    std::vector<std::string> out;
    for (const auto& r : audio().TakePlayed()) {
      if (r.oneShot) out.push_back(r.clip);
    }
    return out;
  }
};

}  // namespace gametest
