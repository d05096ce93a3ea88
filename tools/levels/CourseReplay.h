#pragma once
// Replays a course's author run in the real game, headless, and reads what the run achieved
// from its last dump line. CI proves every listed course with it; `make levels` writes the
// README's level table from the same runs.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace levels {

struct Course {
  int slot = 0;
  std::string file;  // "courses/Name.json", as the level scene lists it
  std::string name;  // "Name"
  // A course no level lists yet is played in slot 0, in place of that slot's own course.
  bool listed = true;
  std::string RouteFile() const;  // "courses/Name.route.json": its author run
};

// The course templates the level scene's run manager lists, by slot.
std::vector<Course> ListedCourses(const std::filesystem::path& assetsDir);
// A course of that name with an author run beside it that no level lists yet; empty when there is
// no such file or no author run.
std::vector<Course> UnlistedCourse(const std::filesystem::path& assetsDir, const std::string& name);
// The first slot of each zone, as the level scene's music knows them (empty without).
std::vector<int> ZoneStarts(const std::filesystem::path& assetsDir);
int ZoneOf(const std::vector<int>& starts, int slot);  // 1, 2, ...
// The titles of the world map's level nodes, by slot (empty without a world map).
std::vector<std::string> LevelTitles(const std::filesystem::path& assetsDir);
// The level pieces a course is built from (prefab names besides platforms and plain pick-ups).
std::vector<std::string> Mechanisms(const std::filesystem::path& assetsDir, const Course& course);

struct ReplayOptions {
  double start = 0.5;  // seconds into the run at which the route begins
  double frameDt = 1.0 / 60.0;
  double seconds = 135.0;
};

struct Replay {
  std::string routeState;  // "done" or "held" when the whole route was driven
  nlohmann::json stuck;    // where the route got stuck, or null
  bool finished = false;
  bool timedOut = false;
  int deaths = -1;
  bool starCoin = false;
  int greenCoins = 0;
  int coins = 0;
  float maxTime = 0.0f;
  float timeLeft = 0.0f;
  int finishTime = -1;  // whole seconds, as the level's best time is stored
  bool skullMedal = false, starMedal = false;
  std::map<std::string, float> closest;  // watched object -> closest approach
  std::string firstWatched;
  std::vector<std::string> errors;  // error lines of the log
  std::filesystem::path dump;
};

// Runs the level slot with its route and reads the exit dump (written to `dump`).
Replay ReplayCourse(const Course& course, const ReplayOptions& options, const std::filesystem::path& dump,
                    const std::filesystem::path& dataDir);

}  // namespace levels
