/*
 * Plays one course in the real game with a random player and records what goes wrong. Play loops
 * over frames: it starts a game when one is needed, lets the player act, steps the session and
 * hands the engine to Observe. Observe turns logged errors into faults and, in the level scene,
 * has ObserveLevel check the character against the water and the floor. One result gathers
 * everything across restarts of the game, while the state of a level run starts afresh at each new
 * level load.
 */
#include "SoakRun.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerMov.h"
#include "run/Manager.h"
#include "run/SceneNames.h"
#include "save/SaveData.h"

namespace soak {

namespace fs = std::filesystem;
using nlohmann::json;

json SoakResult::ToJson() const {
  return {{"course", course},     {"slot", slot},       {"seed", seed},          {"frames", frames},
          {"seconds", seconds},   {"runs", runs},       {"deaths", deaths},      {"falls", falls},
          {"errors", errors},     {"firstError", firstError}, {"firstErrorFrame", firstErrorFrame},
          {"longestUnder", longestUnder}, {"longestBelow", longestBelow}};
}

// A missing key makes at() throw, so a field read here has to be written by ToJson under the same
// name.
SoakResult SoakResult::FromJson(const json& j) {
  SoakResult r;
  r.course = j.at("course");
  r.slot = j.at("slot");
  r.seed = j.at("seed");
  r.frames = j.at("frames");
  r.seconds = j.at("seconds");
  r.runs = j.at("runs");
  r.deaths = j.at("deaths");
  r.falls = j.at("falls");
  r.errors = j.at("errors");
  r.firstError = j.at("firstError");
  r.firstErrorFrame = j.at("firstErrorFrame");
  r.longestUnder = j.at("longestUnder");
  r.longestBelow = j.at("longestBelow");
  return r;
}

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The bottom of the lowest solid collider of the level as it was built, the character's aside.
float LowestSolid(const platform::Engine& engine) {
  // Stays infinite when no solid collider is found, which makes ObserveLevel search again on a
  // later frame.
  float floor = std::numeric_limits<float>::infinity();
  for (const auto& object : engine.objects()) {
    if (object->CompareTag(game::names::kPlayerTag)) continue;
    for (const platform::Collider* c : object->GetComponents<platform::Collider>()) {
      if (!c->isTrigger && c->isActiveAndEnabled()) floor = std::min(floor, c->worldBounds().min.y);
    }
  }
  return floor;
}

}  // namespace

SoakRun::SoakRun(levels::Course course, std::uint32_t seed, fs::path dataDir)
    : course_(std::move(course)), dataDir_(std::move(dataDir)), player_(seed) {
  // Read from the member, since the parameter has already been moved from.
  result_.course = course_.name;
  result_.slot = course_.slot;
  result_.seed = seed;
}

SoakRun::~SoakRun() = default;

void SoakRun::StartGame() {
  // The old session is destroyed before the next is built, so two never exist at once, and a start
  // that throws leaves none.
  session_.reset();
  away_ = 0.0;
  // No load time matches the last game's after this, so the first level of the new game counts as
  // a new run.
  levelLoadTime_ = -1.0;
  // The save store carries over from one start to the next, as a player's does.
  session_ = std::make_unique<platform::RunSession>(platform::ParseCommandLine(
      {"--headless", "--level", std::to_string(course_.slot), "--data-dir", dataDir_.string(), "--seed",
       std::to_string(result_.seed), "--frame-dt", "0.016666666666666666"}));
}

// Own findings are logged as warnings, and Observe counts error lines only, so none is counted
// twice. Every call adds an error, but only the first sets the frame and text kept in the result.
void SoakRun::Fault(const std::string& what, bool logged) {
  // The run's own findings go into the game's log among its lines.
  if (!logged) platform::Log::Warning("soak: frame " + std::to_string(result_.frames) + ": " + what);
  ++result_.errors;
  if (result_.firstErrorFrame >= 0) return;
  result_.firstErrorFrame = result_.frames;
  result_.firstError = "frame " + std::to_string(result_.frames) + ": " + what;
}

void SoakRun::ObserveLevel(platform::Engine& engine) {
  platform::GameObject* managerObject = platform::Find(game::names::kManager);
  platform::GameObject* character = platform::Find(game::names::kPlayerPrefab);
  platform::GameObject* water = platform::Find(game::names::kWater);
  const game::Manager* manager = managerObject ? managerObject->GetComponent<game::Manager>() : nullptr;
  const game::PlayerMov* mov = character ? character->GetComponent<game::PlayerMov>() : nullptr;
  const platform::Rigidbody* body = character ? character->GetComponent<platform::Rigidbody>() : nullptr;
  if (!manager || !mov || !body || !water) return;
  if (engine.time().levelLoadTime != levelLoadTime_) {
    levelLoadTime_ = engine.time().levelLoadTime;
    ++result_.runs;
    seenDeaths_ = 0;
    floor_ = std::numeric_limits<float>::infinity();
    below_ = false;
    underFor_ = belowFor_ = 0.0;
    reported_ = false;
    const platform::GameObject* record = platform::Find(game::names::kDataManager);
    const game::SaveData* save = record ? record->GetComponent<game::SaveData>() : nullptr;
    level_ = save ? save->currentLevel : -1;
  }
  // The course is built as the manager starts, a frame after the scene: its floor is taken then,
  // before the first projectile flies.
  if (std::isinf(floor_)) floor_ = LowestSolid(engine);
  // Only the rise since the last look is added: a counter going from 2 to 3 adds one death. This
  // comes before the return below, so a death on the frame that ends the run still counts.
  if (mov->numDeaths > seenDeaths_) result_.deaths += mov->numDeaths - seenDeaths_;
  seenDeaths_ = mov->numDeaths;
  // The rules hold while the run is live; a finished or timed-out run holds the character still.
  if (manager->timeOut || manager->runFinished) return;
  const glm::vec3 p = character->transform().position();
  // Comparisons with NaN are false, so the depth and floor checks below would let a NaN position
  // pass unnoticed.
  if ((!Finite(p) || !Finite(body->velocity)) && !reported_) {
    reported_ = true;
    Fault("level " + std::to_string(level_) + ": the character's position or velocity is not finite");
    return;
  }
  const platform::Transform& w = water->transform();
  // The surface is the water's centre plus half its height. With the centre at y 2 and a height of
  // 4 it lies at 4, so a character at y 0.5 is 3.5 deep and past the limit of 3.
  const float depth = w.position().y + w.lossyScale().y / 2.0f - p.y;
  // On game time, as the death sequence is: a paused game holds the clock.
  const double dt = engine.time().deltaTime;
  underFor_ = depth > kDeepBelowSurface ? underFor_ + dt : 0.0;
  const bool below = p.y < floor_;
  // Counted on the crossing only; staying below for many frames is one fall.
  if (below && !below_) ++result_.falls;
  below_ = below;
  // A jump below the floor (the character's own, or a pad's) starts the clock again.
  belowFor_ = below && body->velocity.y <= 0.0f ? belowFor_ + dt : 0.0;
  result_.longestUnder = std::max(result_.longestUnder, underFor_);
  result_.longestBelow = std::max(result_.longestBelow, belowFor_);
  // At 1/60 s a frame, 67 frames in a row make about 1.117 s and the 68th passes the limit of
  // 1.125. The flag is shared with the check for finite values, so a level run reports one of
  // these faults at most, though the longest times above keep growing.
  if ((underFor_ > kDeathSequenceSeconds || belowFor_ > kDeathSequenceSeconds) && !reported_) {
    reported_ = true;
    Fault("level " + std::to_string(level_) + ": " + (underFor_ > kDeathSequenceSeconds ? "under the water" : "below the course") +
          " for longer than the death sequence, at y " + std::to_string(p.y));
  }
}

void SoakRun::Observe(platform::Engine& engine) {
  for (const platform::LogEntry& line : platform::Log::TakeCaptured()) {
    if (line.level == platform::LogLevel::Error) Fault(line.text, true);
  }
  if (engine.sceneBuildIndex() == game::names::kLevelScene) {
    away_ = 0.0;
    ObserveLevel(engine);
  } else {
    // Counts played frames at the fixed step, not wall time, so a restart falls on the same frame
    // in a replay.
    away_ += kFrameDt;
  }
}

SoakResult SoakRun::Play(double wallSeconds, long maxFrames) {
  using Clock = std::chrono::steady_clock;
  // An infinite time cannot be converted to clock ticks, so it becomes a flag and the end time
  // goes unused.
  const bool timed = std::isfinite(wallSeconds);
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(timed ? wallSeconds : 0.0));
  while ((maxFrames <= 0 || result_.frames < maxFrames) && (!timed || Clock::now() < end)) {
    // The player is not seeded again on a restart: its random sequence runs on through every game
    // of the run.
    if (!session_ || session_->done() || away_ > kAwaySeconds) {
      try {
        StartGame();
      } catch (const std::exception& e) {
        Fault(std::string("the game does not start: ") + e.what());
        break;
      }
    }
    platform::Engine& engine = session_->engine();
    player_.Act(engine);
    session_->Step(kFrameDt);
    // Counted before Observe, so faults found in the first frame are reported as frame 1.
    ++result_.frames;
    Observe(engine);
    // A game that quits with status 0 is no fault; the next pass simply starts another.
    if (session_->done() && session_->status() != 0) Fault("the game stopped with status " + std::to_string(session_->status()));
  }
  session_.reset();
  // Play time comes from the frames, whatever the wall clock says: 3600 frames are 60 s.
  result_.seconds = static_cast<double>(result_.frames) * kFrameDt;
  return result_;
}

}  // namespace soak
