#pragma once
// Owns the objects of the loaded scene and of the persistent set, the clocks, the routines and
// the engine systems, and runs the frame loop in its fixed order.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/AppFolders.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Scheduler.h"
#include "platform/core/TimeState.h"
#include "platform/data/AssetManifest.h"
#include "platform/scene/Component.h"
#include "platform/scene/ComponentList.h"
#include "platform/scene/GameObject.h"

namespace platform {

class Component;
class Prefab;
struct BuiltObjects;

struct SceneSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

struct EngineConfig {
  std::filesystem::path assetsDir = DefaultAssetsDir();
  std::filesystem::path dataDir;  // where the save store lives; empty: the player's default
  std::filesystem::path configDir;  // where the settings file lives; empty: the player's default
  bool headless = true;
  int screenWidth = 1280;
  int screenHeight = 720;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game is running in (the most recently created one).
  static Engine& Current();
  static Engine* TryCurrent();

  // One frame of the loop, `realDt` seconds of real time after the previous one.
  void Frame(double realDt);

  const TimeState& time() const { return time_; }
  void SetTimeScale(double scale) { time_.timeScale = scale < 0.0 ? 0.0 : scale; }
  Scheduler& scheduler() { return scheduler_; }
  const EngineConfig& config() const { return config_; }
  bool headless() const { return config_.headless; }
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  void SetScreenSize(int w, int h);

  // --- objects -------------------------------------------------------------------------
  // A new empty object in the live scene.
  GameObject& CreateObject(std::string name);
  // Builds a copy of the prefab; references inside it point at the new copies.
  GameObject* Instantiate(const Prefab& prefab);
  GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                          Transform* parent = nullptr);
  // Brings objects built by the loader to life: OnCreate and OnEnable run in order.
  void Adopt(const std::vector<std::shared_ptr<GameObject>>& objects);
  // Removed at the end of this frame, or after `delay` seconds of game time.
  void Destroy(GameObject* object, double delay = 0.0);
  void Destroy(Component* component);
  // Keeps the object (its root, with all children) across scene loads.
  void KeepAcrossLoads(GameObject& object);

  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  // A path of names from the scene roots ("Canvas/Panel/Text"); inactive objects count.
  GameObject* FindByPath(std::string_view path) const;
  template <class T>
  T* FindObjectOfType() const {
    const TypeId want = TypeIdOf<T>();
    for (Component* c : components_) {
      if (c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
      if (c->kind().template Is<T>(*c, want)) return detail::ComponentCast<T>(c);
    }
    return nullptr;
  }
  // The enabled components of class T on active objects, in scene order. The list is kept as
  // components are enabled and disabled, so the systems that drive a class of component read it
  // instead of walking the scene. Objects waiting for destruction at the end of the frame are
  // still in it (check `destroyPending()`).
  template <class T>
  ComponentSpan<T> Enabled() const {
    return ComponentSpan<T>(Tracked(TypeIdOf<T>(), [](const Component& c) { return c.kind().template Is<T>(c, TypeIdOf<T>()); }));
  }
  std::vector<GameObject*> roots() const;
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

  // --- scenes ---------------------------------------------------------------------------
  // Requests a load; it happens at the end of the frame.
  void LoadScene(int buildIndex);
  void LoadSceneFile(const std::filesystem::path& file);
  // Loads now (used at start-up), in place of any load still pending; throws DataError and leaves
  // everything as it was on bad data.
  void LoadSceneNow(int buildIndex);
  void LoadSceneFileNow(const std::filesystem::path& file);
  // The first load requested by the running scene goes here instead (start-up options).
  void RedirectFirstLoad(int buildIndex);
  void RedirectFirstLoadToFile(const std::filesystem::path& file);
  bool redirectPending() const { return redirect_.has_value(); }
  void ApplyRedirectNow();
  bool loadPending() const { return pendingLoad_.has_value(); }
  // The error of the last deferred load that failed, once.
  std::optional<std::string> TakeLoadError() { return std::exchange(loadError_, std::nullopt); }
  // Bad data that a scene meets while it sets itself up (a template one of its components builds
  // as it starts): the scene's load counts as failed, as if its own file had been bad.
  void ReportLoadError(const std::string& what);
  int sceneBuildIndex() const { return sceneIndex_; }
  const std::filesystem::path& sceneFile() const { return sceneFile_; }
  const SceneSettings& sceneSettings() const { return settings_; }
  std::filesystem::path ScenePath(int buildIndex) const;
  int sceneCount() const;

  // Runs one hook of a component. An exception it throws is logged with the component and the
  // hook and goes no further, so one broken component cannot stop the frame for everyone else.
  template <class F>
  static void CallHook(Component& c, const char* hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportHookFailure(c, hook, e.what());
    } catch (...) {
      ReportHookFailure(c, hook, "unknown error");
    }
  }
  static void ReportHookFailure(const Component& c, const char* hook, const char* what);

  // Asks the application to quit. The frame goes on to its end, where every active component's
  // OnApplicationQuit runs, once however often quitting was asked for; the runner then stops.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // The application went to the background (`paused`) or came back to the front. Systems hear
  // it first, then every active component's OnApplicationPause, before this returns; only a
  // change is told, so the several words an OS sends for one move count once.
  void ApplicationPause(bool paused);
  bool applicationPaused() const { return applicationPaused_; }
  // The OS is short of memory: every active component's OnLowMemory, before this returns.
  void LowMemory();

  // --- systems --------------------------------------------------------------------------
  template <class S>
  S* FindSystem() const {
    const TypeId want = TypeIdOf<S>();
    for (const auto& [type, sys] : systems_) {
      if (type == want) return static_cast<S*>(sys.get());
    }
    return nullptr;
  }
  // The system of this type, created on first use with S(Engine&).
  template <class S>
  S& System() {
    if (S* s = FindSystem<S>()) return *s;
    auto sys = std::make_unique<S>(*this);
    S& ref = *sys;
    systems_.emplace_back(TypeIdOf<S>(), std::move(sys));
    return ref;
  }

 private:
  struct SceneRequest {
    int index = -1;
    std::filesystem::path file;
  };
  struct DelayedDestroy {
    std::weak_ptr<GameObject> object;
    double due;
  };

  struct TrackedClass {
    TypeId type;
    bool (*is)(const Component&);
    ComponentList list;
  };
  template <class F>
  void ForEachEligible(const std::vector<Component*>& list, bool requireStarted, const char* hook, F&& f);
  const ComponentList& Tracked(TypeId type, bool (*is)(const Component&)) const;
  void AddRecord(Component& c);
  void DropRecords();
  void RunPhysicsStep();
  void RunStarts();
  void EndOfFrame();
  void AnnounceQuit();
  void DestroyPending();
  void ReleaseObject(GameObject& object);
  void FinishComponent(Component& c);
  GameObject* Spawn(const Prefab& prefab, const std::function<void(GameObject&)>& place);
  void RequestLoad(SceneRequest request);
  void MarkDestroy(GameObject& object);
  void Register(GameObject& object);
  void CreateComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void Unlist(Component& c);
  void LoadRequest(const SceneRequest& request);
  void BuildAndReplace(const std::filesystem::path& file, int index);
  void ActivateChanged(GameObject& object, bool nowActive);

  EngineConfig config_;
  // The assets folder's manifest, read at the first look at the build list.
  mutable bool manifestRead_ = false;
  mutable std::optional<AssetManifest> manifest_;
  TimeState time_;
  Scheduler scheduler_;
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  // Components whose class overrides the step, frame and after-frame hooks, in components_ order.
  std::vector<Component*> stepHooks_;
  std::vector<Component*> frameHooks_;
  std::vector<Component*> afterFrameHooks_;
  mutable std::vector<std::unique_ptr<TrackedClass>> tracked_;
  std::uint64_t nextSerial_ = 1;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::pair<TypeId, std::unique_ptr<EngineSystem>>> systems_;
  std::optional<SceneRequest> pendingLoad_;
  std::optional<SceneRequest> redirect_;
  std::optional<std::string> loadError_;
  SceneSettings settings_;
  int sceneIndex_ = -1;
  std::filesystem::path sceneFile_;
  std::uint64_t phase_ = 0;
  int screenWidth_;
  int screenHeight_;
  bool quitRequested_ = false;
  bool quitAnnounced_ = false;
  bool applicationPaused_ = false;
  bool startsPending_ = false;
  Engine* previous_ = nullptr;

  friend class GameObject;
  friend class Component;
};

// Short forms for game code.
inline GameObject* Find(std::string_view name) { return Engine::Current().Find(name); }
// An object the scene's set-up promises: its absence throws, so the fault shows where it is used
// (and is logged there) instead of taking the game down.
GameObject& FindRequired(std::string_view name);
inline void Destroy(GameObject* object, double delay = 0.0) { Engine::Current().Destroy(object, delay); }

// Read-only clocks for game code; inside a physics step `deltaTime` is the step length.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime() { return static_cast<float>(TimeState::kFixedDeltaTime); }
  static float timeScale();
  static void SetTimeScale(float scale);
  static float time();
  static float timeSinceLevelLoad();
  static float realtimeSinceStartup();
  static std::uint64_t frameCount();
};

}  // namespace platform
