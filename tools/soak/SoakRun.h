#pragma once
// One run of the soak: a course played with the seeded random player for a stretch of wall time,
// through the real game from start-up (the level, its pause menu and results, and wherever the
// player's taps lead: the map, the main menu, the shop, other levels). When the game quits, or
// the player has been away from a level for half a minute, the game starts again at the course.
// What it counts and every broken rule it meets go into its result.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "CourseReplay.h"
#include "SoakPlayer.h"
#include "platform/runner/Runner.h"

namespace soak {

struct SoakResult {
  std::string course;
  int slot = 0;
  std::uint32_t seed = 0;
  long frames = 0;
  double seconds = 0.0;  // of play, at the runner's frame time
  int runs = 0;          // level runs started
  int deaths = 0;
  int falls = 0;  // drops below the course's lowest solid piece
  int errors = 0;
  std::string firstError;  // "frame N: ..."
  long firstErrorFrame = -1;
  double longestUnder = 0.0;  // seconds deep under the water's surface, at most
  double longestBelow = 0.0;  // seconds falling below the course, at most

  nlohmann::json ToJson() const;
  static SoakResult FromJson(const nlohmann::json& j);
};

class SoakRun {
 public:
  // The frame time of every run, so that a run replays frame for frame.
  static constexpr double kFrameDt = 1.0 / 60.0;
  // Deeper than this under the surface counts as under the water.
  static constexpr float kDeepBelowSurface = 3.0f;
  // From the first touch to the respawn: longer under the water or below the course is a fault.
  static constexpr double kDeathSequenceSeconds = 1.125;
  // Away from every level this long, the game starts again at the course.
  static constexpr double kAwaySeconds = 30.0;

  SoakRun(levels::Course course, std::uint32_t seed, std::filesystem::path dataDir);
  ~SoakRun();
  // Plays until `wallSeconds` of wall time are spent, or `maxFrames` frames (0: no such cap).
  SoakResult Play(double wallSeconds, long maxFrames);

 private:
  void StartGame();
  void Observe(platform::Engine& engine);
  void ObserveLevel(platform::Engine& engine);
  // `logged`: a line of the game's own log, already shown there.
  void Fault(const std::string& what, bool logged = false);

  levels::Course course_;
  std::filesystem::path dataDir_;
  SoakPlayer player_;
  SoakResult result_;
  std::unique_ptr<platform::RunSession> session_;
  double away_ = 0.0;
  double levelLoadTime_ = -1.0;
  int seenDeaths_ = 0;
  float floor_ = 0.0f;
  bool below_ = false;
  double underFor_ = 0.0;
  double belowFor_ = 0.0;
  bool reported_ = false;  // the current level run's pose fault, told once
  int level_ = -1;         // the slot being played
};

}  // namespace soak
