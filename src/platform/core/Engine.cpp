/*
 * Runs a scene's objects through a fixed frame order on a set of clocks, and brings objects in and
 * takes them out at set points of that frame. Objects enter through Adopt, which registers a whole
 * batch before its first hook runs. Destruction takes two steps: MarkDestroy only flags and
 * queues, and DestroyPending later runs the last hooks and frees the memory, normally at the end
 * of the frame. The counter phase_ ties these together: components note the phase they joined or
 * were destroyed in, and ForEachEligible compares those notes with its own phase to decide who
 * takes part. Scene loads wait for the end of the frame too, unless they are asked for
 * immediately.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/data/AssetName.h"
#include "platform/data/DataError.h"
#include "platform/data/Registry.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Component.h"

namespace platform {
namespace {
// Not owning. The constructor saves the former value in previous_ and the destructor puts it back,
// so engines created and destroyed in nested order behave like a stack.
Engine* gCurrent = nullptr;
// Steps are whole multiples of the step length; this absorbs the rounding of summed frame times.
constexpr double kStepEpsilon = 1e-9;
}  // namespace

// Members are initialised in the order the class declares them, so time_ exists before scheduler_
// receives it, and the screen size reads config_ rather than the parameter already moved from.
Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      scheduler_(time_),
      screenWidth_(config_.screenWidth),
      screenHeight_(config_.screenHeight),
      previous_(gCurrent) {
  // Set only now, after the initialiser list has saved the old pointer in previous_.
  gCurrent = this;
}

// Objects go before systems_, because ReleaseObject still reports each object to the systems.
// gCurrent is left alone until the end, so OnDestroy hooks can still reach the running engine
// through Current().
Engine::~Engine() {
  // Everything goes, persistent objects included, with their OnDestroy.
  for (auto& o : objects_) {
    // Roots are enough, since MarkDestroy walks down to the children itself.
    if (!o->transform().parent()) MarkDestroy(*o);
  }
  DestroyPending();
  scheduler_.Clear();
  systems_.clear();
  // An engine that is no longer the current one leaves the pointer as it is.
  if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::Current() {
  if (!gCurrent) throw std::logic_error("no engine is running");
  return *gCurrent;
}
Engine* Engine::TryCurrent() { return gCurrent; }

void Engine::SetScreenSize(int w, int h) {
  screenWidth_ = w;
  screenHeight_ = h;
}

// --- the frame loop -------------------------------------------------------------------------

void Engine::ReportHookFailure(const Component& c, const char* hook, const char* what) {
  const std::string where = c.hasObject() ? " on '" + c.gameObject().path() + "'" : std::string();
  Log::Error(Registry::Instance().NameOf(c) + where + ": " + hook + " failed: " + what);
}

// Calls f on the components of the list that may take part in a new phase. If phase_ was 7, this
// pass is 8: a component enabled by a hook during it notes joinedPhase_ 8 and is skipped until
// pass 9, while one destroyed during it has destroyPhase_ 8, still gets its call here and is left
// out from 9 on.
template <class F>
void Engine::ForEachEligible(const std::vector<Component*>& list, bool requireStarted, const char* hook, F&& f) {
  const std::uint64_t phase = ++phase_;
  // Components added during the phase sit past `count`; they join from the next phase on.
  const std::size_t count = list.size();
  // Walked by index because a hook that creates objects appends to these same lists, which may
  // reallocate them and invalidate iterators.
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    if (c->destroyed_ || !c->enabled_ || !c->created_ || c->joinedPhase_ >= phase) continue;
    // Destroyed objects finish the phase they were destroyed in, then take no further part.
    if (!c->owner_->activeInHierarchy_ || (c->destroyPending_ && c->destroyPhase_ < phase)) continue;
    if (requireStarted && !c->started_) continue;
    CallHook(*c, hook, [&] { f(*c); });
  }
}

void Engine::Frame(double realDt) {
  // A clock that went backwards counts as no time passed.
  realDt = std::max(0.0, realDt);
  ++time_.frameCount;
  time_.unscaledDeltaTime = realDt;
  time_.realtimeSinceStartup += realDt;
  // The cap applies before the scale, and only to game time; the unscaled and real-time clocks
  // take the full frame. With a cap of 0.1, a frame of 0.5 s at scale 0.5 would advance the game
  // by 0.05 s.
  time_.deltaTime = std::min(realDt, TimeState::kMaxDeltaTime) * time_.timeScale;
  time_.frameTime += time_.deltaTime;

  // 1. input
  for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i].second->BeforeFrame(*this);

  // 2. fixed steps catch game time up with the frame
  int steps = 0;
  // A step runs only when it fits entirely into the frame's time. With a step of 0.02, fixedTime
  // 1.00 and frameTime 1.05, two steps bring fixedTime to 1.04 and the remaining 0.01 waits for
  // the next frame. At time scale 0 frameTime stands still, so no new steps become due.
  while (time_.fixedTime + TimeState::kFixedDeltaTime <= time_.frameTime + kStepEpsilon &&
         steps < TimeState::kMaxStepsPerFrame) {
    RunPhysicsStep();
    ++steps;
  }
  // After a long hitch the backlog is dropped rather than carried into later frames.
  if (time_.frameTime - time_.fixedTime >= TimeState::kFixedDeltaTime) {
    // Only the part shorter than one step is kept. With a step of 0.1, fixedTime 1.00 and
    // frameTime 1.55, the remainder is 0.05 and fixedTime jumps to 1.50.
    time_.fixedTime = time_.frameTime - std::fmod(time_.frameTime - time_.fixedTime, TimeState::kFixedDeltaTime);
  }
  // The steps set time_.time to their own fixed time; the rest of the frame reads the frame's time
  // again.
  time_.time = time_.frameTime;

  // 3. starts
  RunStarts();

  // 4. frame hooks, then routines and delayed calls
  ForEachEligible(frameHooks_, true, "OnFrame", [](Component& c) { c.OnFrame(); });
  // Routines and delayed calls get a phase number of their own, so a component destroyed by one of
  // them is told apart from one destroyed in OnFrame.
  ++phase_;
  scheduler_.ResumeAfterFrame();
  scheduler_.RunDueDelayedCalls();

  // 5. after-frame hooks
  ForEachEligible(afterFrameHooks_, true, "OnAfterFrame", [](Component& c) { c.OnAfterFrame(); });

  // 6. rendering, then the end of the frame
  for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i].second->Render(*this);
  EndOfFrame();
}

// One fixed step: hooks first, then the systems, then the routines waiting for a step. fixedTime
// moves on only after the systems have run, so hooks and systems both see the time at which the
// step begins.
void Engine::RunPhysicsStep() {
  time_.inPhysicsStep = true;
  time_.time = time_.fixedTime;
  ForEachEligible(stepHooks_, true, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
  ++phase_;
  // By index: a contact callback may create the first system of a kind, which joins next time.
  for (std::size_t i = 0, n = systems_.size(); i < n; ++i) {
    systems_[i].second->PhysicsStep(*this, TimeState::kFixedDeltaTime);
  }
  time_.fixedTime += TimeState::kFixedDeltaTime;
  ++time_.stepCount;
  ++phase_;
  scheduler_.ResumeAfterPhysicsStep();
  // Cleared last, so routines resumed by this step still read the step length from
  // Time::deltaTime.
  time_.inPhysicsStep = false;
}

void Engine::RunStarts() {
  // Most frames start nothing; skip the walk unless something was created or enabled.
  if (!startsPending_) {
    // ForEachEligible would have advanced the phase by one, so the skipped walk does the same.
    ++phase_;
    return;
  }
  // Cleared before the walk, so that a component created by an OnStart hook can set it again. That
  // component joined in this phase and is skipped now; it starts in the next frame, and until then
  // requireStarted keeps it out of the step and frame hooks.
  startsPending_ = false;
  ForEachEligible(components_, false, "OnStart", [](Component& c) {
    if (c.started_) return;
    // Set before the call: an OnStart that throws is logged by CallHook and is not tried again.
    c.started_ = true;
    c.OnStart();
  });
}

// Order matters here: quit hooks run while the objects due for removal still exist, and those
// objects are gone before a requested scene is built.
void Engine::EndOfFrame() {
  if (quitRequested_ && !quitAnnounced_) AnnounceQuit();
  for (auto it = delayedDestroy_.begin(); it != delayedDestroy_.end();) {
    // The entry holds only a weak reference, so an object freed by other means in the meantime
    // simply drops out of the list.
    auto obj = it->object.lock();
    if (!obj) {
      it = delayedDestroy_.erase(it);
    } else if (time_.time >= it->due) {
      MarkDestroy(*obj);
      it = delayedDestroy_.erase(it);
    } else {
      ++it;
    }
  }
  DestroyPending();
  if (pendingLoad_) {
    const SceneRequest request = *pendingLoad_;
    // Emptied before loading, so a load requested by the new scene's own hooks is stored afresh
    // and carried out at the end of a later frame.
    pendingLoad_.reset();
    try {
      LoadRequest(request);
    } catch (const DataError& e) {
      ReportLoadError(e.what());
    }
  }
}

void Engine::AnnounceQuit() {
  // Set before the hooks run, so the announcement is made once even though quitRequested_ stays
  // true.
  quitAnnounced_ = true;
  ForEachEligible(components_, false, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

void Engine::ApplicationPause(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  // By index: a hook may create the first system of a kind, which hears the next change.
  for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i].second->OnApplicationPause(*this, paused);
  ForEachEligible(components_, false, "OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::LowMemory() {
  ForEachEligible(components_, false, "OnLowMemory", [](Component& c) { c.OnLowMemory(); });
}

void Engine::ReportLoadError(const std::string& what) {
  Log::Error("Scene load failed: " + what);
  loadError_ = what;
}

// --- objects --------------------------------------------------------------------------------

void Engine::AddRecord(Component& c) {
  // Objects and components draw from one counter. Register numbers the object first, so an object
  // with two components might take 1, 2 and 3, and the next object 4.
  c.serial_ = nextSerial_++;
  components_.push_back(&c);
  if (c.HasHook(kHookPhysicsStep)) stepHooks_.push_back(&c);
  if (c.HasHook(kHookFrame)) frameHooks_.push_back(&c);
  if (c.HasHook(kHookAfterFrame)) afterFrameHooks_.push_back(&c);
}

// Destroyed components leave every list the engine keeps.
void Engine::DropRecords() {
  // Reads the destroyed_ flag through the raw pointers, so it has to run while the components are
  // still allocated.
  auto gone = [](Component* c) { return c->destroyed_; };
  std::erase_if(components_, gone);
  std::erase_if(stepHooks_, gone);
  std::erase_if(frameHooks_, gone);
  std::erase_if(afterFrameHooks_, gone);
}

// The first request for a type scans the live components and stores the list; from then on
// EnableComponent and Unlist keep it up to date. Each list sits behind a unique_ptr, so references
// handed out stay valid when tracked_ grows.
const ComponentList& Engine::Tracked(TypeId type, bool (*is)(const Component&)) const {
  for (const auto& t : tracked_) {
    if (t->type == type) return t->list;
  }
  auto t = std::make_unique<TrackedClass>(TrackedClass{type, is, {}});
  for (Component* c : components_) {
    if (c->live_ && is(*c)) t->list.Insert(*c);
  }
  tracked_.push_back(std::move(t));
  return tracked_.back()->list;
}

void Engine::Register(GameObject& object) {
  object.engine_ = this;
  object.serial_ = nextSerial_++;
  for (auto& c : object.components_) {
    c->owner_ = &object;
    AddRecord(*c);
  }
}

// Works in three passes over the batch: register, settle the active state, then run hooks. An
// OnCreate can therefore find objects that come later in the same batch.
void Engine::Adopt(const std::vector<std::shared_ptr<GameObject>>& objects) {
  for (const auto& o : objects) {
    objects_.push_back(o);
    Register(*o);
  }
  for (const auto& o : objects) {
    if (!o->transform().parent()) o->RefreshActive(false);
  }
  for (const auto& o : objects) {
    // Tested at this point because a hook of an earlier object may have deactivated or destroyed
    // this one. Components of an inactive object stay uncreated until ActivateChanged first
    // switches it on.
    if (!o->activeInHierarchy_ || o->destroyPending_) continue;
    // Components are copied first: a hook may add more, which then run their own hooks.
    const auto comps = o->components_;
    for (const auto& c : comps) CreateComponent(*c);
  }
}

void Engine::CreateComponent(Component& c) {
  if (c.destroyed_ || c.created_) return;
  // Set before the hook, so that activation caused by OnCreate itself does not run OnCreate a
  // second time.
  c.created_ = true;
  c.joinedPhase_ = phase_;
  startsPending_ = true;
  CallHook(c, "OnCreate", [&] { c.OnCreate(); });
  // Checked after OnCreate, which may have disabled its own component or deactivated the object;
  // OnEnable is then left out.
  if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroyed_) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
  // Renewed at every enabling, so a component switched off and on again during a pass sits out the
  // rest of that pass.
  c.joinedPhase_ = phase_;
  startsPending_ = true;
  // The tracked lists are updated before OnEnable, so the hook already finds its own component in
  // Enabled<T>(). DisableComponent mirrors this by unlisting before OnDisable.
  if (!c.live_) {
    c.live_ = true;
    for (const auto& t : tracked_) {
      if (t->is(c)) t->list.Insert(c);
    }
  }
  CallHook(c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
  Unlist(c);
  CallHook(c, "OnDisable", [&] { c.OnDisable(); });
}

void Engine::Unlist(Component& c) {
  // Makes a second call harmless: FinishComponent unlists again after DisableComponent has usually
  // done so.
  if (!c.live_) return;
  c.live_ = false;
  for (const auto& t : tracked_) t->list.Remove(c);
}

void Engine::ActivateChanged(GameObject& object, bool nowActive) {
  // The copy shares ownership, so the components stay alive and the loop stays valid while hooks
  // alter the object's own list.
  const auto comps = object.components_;
  if (nowActive) {
    for (const auto& c : comps) {
      if (!c->created_) {
        // A first activation also creates disabled components: they get OnCreate, but
        // CreateComponent withholds OnEnable.
        CreateComponent(*c);
      } else if (c->enabled_) {
        EnableComponent(*c);
      }
    }
  } else {
    for (const auto& c : comps) {
      if (c->created_ && c->enabled_) DisableComponent(*c);
    }
    scheduler_.StopAllOn(object);
  }
}

GameObject& Engine::CreateObject(std::string name) {
  auto o = std::make_shared<GameObject>(std::move(name));
  Adopt({o});
  return *o;
}

GameObject* Engine::Spawn(const Prefab& prefab, const std::function<void(GameObject&)>& place) {
  BuiltObjects built = BuildPrefab(prefab, config_.assetsDir);
  // A prefab that yields no root gives null, so callers have to check the result. The pointer is
  // not owning; Adopt puts the object into objects_.
  if (built.roots.empty()) return nullptr;
  GameObject* root = built.roots.front();
  // The pose is set before the object comes to life, so OnCreate already sees it.
  if (place) place(*root);
  Adopt(built.all);
  return root;
}

GameObject* Engine::Instantiate(const Prefab& prefab) { return Spawn(prefab, {}); }

GameObject* Engine::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
  return Spawn(prefab, [&](GameObject& root) {
    // The parent is attached first, so the position and rotation are applied to a transform that
    // already has it.
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
  });
}

// Flags and queues the object with everything below it, parents ahead of children; no hook runs
// and no memory is freed here. An object already flagged returns at once, which keeps it from
// being queued twice.
void Engine::MarkDestroy(GameObject& object) {
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  for (auto& c : object.components_) {
    // A component destroyed on its own earlier keeps its earlier phase. If it went in phase 5 and
    // its object in phase 6, it must not become eligible again in 6.
    if (!c->destroyPending_) c->destroyPhase_ = phase_;
    c->destroyPending_ = true;
  }
  pendingDestroy_.push_back(&object);
  for (Transform* child : object.transform().children()) MarkDestroy(child->gameObject());
}

void Engine::Destroy(GameObject* object, double delay) {
  // Null, and objects that belong to another engine or have already been released, are ignored.
  if (!object || object->engine_ != this) return;
  if (delay > 0.0) {
    // The due time is in game time: a delay of 2 asked for at time 10 is met at the end of the
    // first frame whose time reaches 12, and later if the time scale is below 1. A zero or
    // negative delay marks the object immediately.
    delayedDestroy_.push_back({object->weak_from_this(), time_.time + delay});
    return;
  }
  MarkDestroy(*object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyPending_ || !component->owner_) return;
  component->destroyPending_ = true;
  component->destroyPhase_ = phase_;
  pendingComponentDestroy_.push_back(component);
}

// The flag goes on the root because BuildAndReplace tests roots only.
void Engine::KeepAcrossLoads(GameObject& object) { object.transform().root()->gameObject().persistent_ = true; }

// The last hook of a component, after which nothing of it runs again.
void Engine::FinishComponent(Component& c) {
  // OnDestroy pairs with OnCreate: a component that never came to life ends without a hook.
  if (c.created_ && !c.destroyed_) CallHook(c, "OnDestroy", [&] { c.OnDestroy(); });
  Unlist(c);
  c.destroyed_ = true;
  scheduler_.CancelDelayedCalls(c);
}

// All OnDisable hooks of the object run before its first OnDestroy, and the systems are told after
// its components have finished.
void Engine::ReleaseObject(GameObject& object) {
  const bool wasActive = object.activeInHierarchy_;
  for (auto& c : object.components_) {
    if (c->created_ && c->enabled_ && wasActive && !c->destroyed_) DisableComponent(*c);
  }
  for (auto& c : object.components_) FinishComponent(*c);
  scheduler_.StopAllOn(object);
  for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i].second->OnObjectDestroyed(object);
}

void Engine::DestroyPending() {
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Component*> comps;
    comps.swap(pendingComponentDestroy_);
    // A component whose whole object is going is left to ReleaseObject, so its last hooks do not
    // run twice.
    std::erase_if(comps, [](Component* c) { return c->destroyed_ || c->owner_->destroyPending_; });
    for (Component* c : comps) {
      if (c->created_ && c->enabled_ && c->owner_->activeInHierarchy_) DisableComponent(*c);
      FinishComponent(*c);
      scheduler_.StopAllOf(*c);
    }
    // Out of the engine's lists before the owner lets go of them.
    if (!comps.empty()) DropRecords();
    // Letting go of the owner's pointer may free the component, hence the DropRecords call before
    // this loop.
    for (Component* c : comps) {
      auto& list = c->owner_->components_;
      std::erase_if(list, [c](const std::shared_ptr<Component>& p) { return p.get() == c; });
    }

    std::vector<GameObject*> batch;
    batch.swap(pendingDestroy_);
    // OnDestroy hooks may destroy more objects; they are handled in the next round.
    for (GameObject* o : batch) ReleaseObject(*o);
    for (GameObject* o : batch) {
      // Only the top of a destroyed subtree is detached, so that a surviving parent loses its link
      // to it. Links inside the subtree are cut further down.
      if (o->transform().parent() && !o->transform().parent()->gameObject().destroyPending_) {
        o->transform().DetachFromParent();
      }
    }
    DropRecords();
    std::vector<std::shared_ptr<GameObject>> released;
    std::erase_if(objects_, [&](const std::shared_ptr<GameObject>& o) {
      if (!o->destroyPending_) return false;
      released.push_back(o);
      return true;
    });
    for (auto& o : released) {
      // Code elsewhere may still share ownership of the object; with engine_ null, a later Destroy
      // on it does nothing.
      o->engine_ = nullptr;
      o->transform().children_.clear();
      o->transform().Orphan();
    }
    // `released` goes out of scope here: the objects are freed and every Ref to them is empty.
  }
}

// Returns the first match in the order objects were adopted. Inactive objects are passed over,
// while those waiting for destruction are still found.
GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && o->name == name) return o.get();
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && o->tag == tag) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (o->activeInHierarchy_ && o->tag == tag) out.push_back(o.get());
  }
  return out;
}

std::vector<GameObject*> Engine::roots() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_) {
    if (!o->transform().parent()) out.push_back(o.get());
  }
  return out;
}

GameObject* Engine::FindByPath(std::string_view path) const {
  // "Canvas/Panel/Text" splits into the root name "Canvas" and the rest "Panel/Text". When several
  // roots share the name, the next one is tried if the rest is not found under the first.
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* r : roots()) {
    if (r->name != first) continue;
    if (slash == std::string_view::npos) return r;
    if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// --- scenes ---------------------------------------------------------------------------------

// A folder with a manifest (every shipped one) is never listed: the manifest is its build list.
// A folder without one (assets/ as written, a folder of test scenes) is listed.
std::filesystem::path Engine::ScenePath(int buildIndex) const {
  if (buildIndex < 0) return {};
  // Read once, and a missing manifest is remembered as well, so later changes to it on disk go
  // unnoticed by this engine.
  if (!manifestRead_) {
    manifest_ = AssetManifest::Read(config_.assetsDir);
    manifestRead_ = true;
  }
  if (manifest_) return manifest_->Scene(config_.assetsDir, buildIndex);
  const std::filesystem::path dir = config_.assetsDir / "scenes";
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return {};
  // The underscore keeps numbers apart: index 1 looks for "1_", which a name starting with "10_"
  // does not match.
  const std::string prefix = std::to_string(buildIndex) + "_";
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // A link to a file elsewhere is no scene of this build (`--check` names it).
    const bool listed = name.rfind(prefix, 0) == 0 && entry.path().extension() == ".json";
    if (listed && InsideFolder(config_.assetsDir, entry.path())) return entry.path();
  }
  return {};
}

// Counts up to the first gap: scenes 0, 1 and 3 give 2.
int Engine::sceneCount() const {
  int n = 0;
  while (!ScenePath(n).empty()) ++n;
  return n;
}

void Engine::RequestLoad(SceneRequest request) {
  // The redirect replaces one request and is then used up. Without it, the last request made in a
  // frame wins.
  if (redirect_) {
    request = *redirect_;
    redirect_.reset();
  }
  pendingLoad_ = request;
}

void Engine::LoadScene(int buildIndex) { RequestLoad({buildIndex, {}}); }
void Engine::LoadSceneFile(const std::filesystem::path& file) { RequestLoad({-1, file}); }

void Engine::RedirectFirstLoad(int buildIndex) { redirect_ = SceneRequest{buildIndex, {}}; }
void Engine::RedirectFirstLoadToFile(const std::filesystem::path& file) { redirect_ = SceneRequest{-1, file}; }

// Queues the redirect without waiting for the scene to request a load; the load itself still
// happens at the end of the frame.
void Engine::ApplyRedirectNow() {
  if (!redirect_) return;
  pendingLoad_ = *redirect_;
  redirect_.reset();
}

// A load made now supersedes one asked for earlier in the frame; loads that the new scene's
// objects ask for while they come to life still happen.
void Engine::LoadSceneNow(int buildIndex) {
  pendingLoad_.reset();
  LoadRequest({buildIndex, {}});
}
void Engine::LoadSceneFileNow(const std::filesystem::path& file) {
  pendingLoad_.reset();
  LoadRequest({-1, file});
}

void Engine::LoadRequest(const SceneRequest& request) {
  if (request.file.empty()) {
    const std::filesystem::path file = ScenePath(request.index);
    if (file.empty()) {
      throw DataError("scene " + std::to_string(request.index) + ": no file assets/scenes/" +
                      std::to_string(request.index) + "_*.json");
    }
    BuildAndReplace(file, request.index);
  } else {
    // A file from the build list keeps its build index.
    int index = -1;
    for (int i = 0; !ScenePath(i).empty(); ++i) {
      std::error_code ec;
      // Compares the files themselves, so another spelling of the same path matches too. A file
      // outside the build list, or a comparison that fails, leaves the index at -1.
      if (std::filesystem::equivalent(ScenePath(i), request.file, ec)) index = i;
    }
    BuildAndReplace(request.file, index);
  }
}

void Engine::BuildAndReplace(const std::filesystem::path& file, int index) {
  // Built completely before anything is replaced: bad data leaves the old scene running.
  LoadedScene loaded = LoadSceneData(file, config_.assetsDir);
  for (const auto& o : objects_) {
    if (!o->transform().parent() && !o->persistent_) MarkDestroy(*o);
  }
  // The old objects run their last hooks here, while the scene index, file and settings are still
  // theirs.
  DestroyPending();
  // Cleared before Adopt, so delayed destructions requested by the new objects' hooks are kept.
  delayedDestroy_.clear();
  settings_ = loaded.settings;
  sceneIndex_ = index;
  sceneFile_ = file;
  // Set before Adopt, so OnCreate already reads a timeSinceLevelLoad of 0.
  time_.levelLoadTime = time_.time;
  Adopt(loaded.objects.all);
  // Systems hear of the scene after OnCreate and OnEnable have run, but before OnStart, which
  // waits for RunStarts in a following frame.
  for (std::size_t i = 0, n = systems_.size(); i < n; ++i) systems_[i].second->OnSceneLoaded(*this);
}

GameObject& FindRequired(std::string_view name) {
  if (GameObject* o = Engine::Current().Find(name)) return *o;
  throw std::logic_error("no active object named '" + std::string(name) + "'");
}

// --- time -----------------------------------------------------------------------------------

float Time::deltaTime() {
  const TimeState& t = Engine::Current().time();
  return static_cast<float>(t.inPhysicsStep ? TimeState::kFixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().time().unscaledDeltaTime); }
float Time::timeScale() { return static_cast<float>(Engine::Current().time().timeScale); }
// Negative scales become 0. Frame computes deltaTime at its beginning, so a change made by a hook
// shows from the next frame on.
void Time::SetTimeScale(float scale) { Engine::Current().SetTimeScale(scale); }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
float Time::timeSinceLevelLoad() {
  const TimeState& t = Engine::Current().time();
  // Subtracted as doubles and narrowed afterwards, which keeps small differences exact when the
  // clock has run for long.
  return static_cast<float>(t.time - t.levelLoadTime);
}
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().time().realtimeSinceStartup); }
std::uint64_t Time::frameCount() { return Engine::Current().time().frameCount; }

}  // namespace platform
