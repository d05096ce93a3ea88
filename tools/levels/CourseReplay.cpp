/*
 * Finds courses through the game's scene files and measures one by playing its route in a headless
 * session. The lookups forgive missing data: an absent object, component or list ends as an empty
 * result. ReplayCourse is strict instead and throws when the run fails or the dump lacks an
 * expected component. A course's slot ties the two halves together, since it selects the level to
 * run and later the entry of the saved record to read.
 */
#include "CourseReplay.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <stdexcept>

#include "platform/data/JsonFile.h"
#include "platform/runner/Runner.h"
#include "run/LevelCourses.h"

namespace levels {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives callers something to loop over in every case, so none of them has to test for absent keys.
// The result refers into j, which must outlive the loop.
const json& ArrayIn(const json& j, const char* key) {
  // Static because the function returns a reference; a local array would be gone by the time the
  // caller reads it.
  static const json kNone = json::array();
  if (!j.is_object() || !j.contains(key) || !j[key].is_array()) return kNone;
  return j[key];
}

json LevelScene(const fs::path& assetsDir) { return platform::ReadJsonFile(assetsDir / "scenes/3_Level.json"); }

// The component of that type on the scene's object of that name, or null.
json SceneComponent(const json& scene, const char* object, const char* type) {
  for (const json& o : ArrayIn(scene, "objects")) {
    if (o.value("name", "") != object) continue;
    for (const json& c : ArrayIn(o, "components")) {
      if (c.value("type", "") == type) return c;
    }
  }
  // Becomes a JSON null, which ArrayIn treats like an object without the list. A found component
  // is returned as a copy, so callers may pass a temporary scene.
  return nullptr;
}

// Returns a reference into the dump line, so the line has to stay alive and unchanged while the
// result is used.
const json& Component(const json& line, const std::string& path, const std::string& type) {
  for (const json& o : line["objects"]) {
    if (o["path"] != path) continue;
    for (const json& c : o["components"]) {
      if (c["type"] == type) return c;
    }
  }
  throw std::runtime_error("the dump has no " + type + " on " + path);
}

// The character may ride a platform: its path then starts with the platform's.
const json& PlayerComponent(const json& line, const std::string& type) {
  for (const json& o : line["objects"]) {
    if (o["name"] != "PlayerPrefab") continue;
    for (const json& c : o["components"]) {
      if (c["type"] == type) return c;
    }
  }
  throw std::runtime_error("the dump has no character");
}

// Walks the course's own tree and collects file stems, so "prefabs/CheckPoint.json" gives
// "CheckPoint". The set merges repeated pieces, and the prefab files themselves are not opened.
void CollectPrefabs(const json& object, std::set<std::string>& out) {
  if (object.contains("prefab") && object["prefab"].is_string()) {
    std::string name = fs::path(object["prefab"].get<std::string>()).stem().string();
    out.insert(name);
  }
  for (const json& child : ArrayIn(object, "children")) CollectPrefabs(child, out);
}

}  // namespace

std::string Course::RouteFile() const { return (fs::path(file).parent_path() / (name + ".route.json")).string(); }

std::vector<Course> ListedCourses(const fs::path& assetsDir) {
  std::vector<Course> out;
  const json manager = SceneComponent(LevelScene(assetsDir), "Manager", "Manager");
  int slot = 0;
  for (const json& entry : ArrayIn(manager, "levelList")) {
    if (entry.is_object() && entry.contains("prefab") && entry["prefab"].is_string()) {
      const std::string file = entry["prefab"].get<std::string>();
      out.push_back({slot, file, fs::path(file).stem().string()});
    }
    // Counts unusable entries too, because a slot is a position in levelList. With a broken second
    // entry, the courses get slots 0 and 2.
    ++slot;
  }
  return out;
}

// The vector holds one course or none. Both files must exist, since a course without a route
// cannot be replayed.
std::vector<Course> UnlistedCourse(const fs::path& assetsDir, const std::string& name) {
  const Course course{0, "courses/" + name + ".json", name, false};
  if (!fs::exists(assetsDir / course.file) || !fs::exists(assetsDir / course.RouteFile())) return {};
  return {course};
}

std::vector<int> ZoneStarts(const fs::path& assetsDir) {
  std::vector<int> out;
  const json music = SceneComponent(LevelScene(assetsDir), "Music", "ZoneMusic");
  for (const json& s : ArrayIn(music, "zoneStarts")) {
    if (s.is_number_integer()) out.push_back(s.get<int>());
  }
  return out;
}

// Expects ascending starts, as the last one not above the slot wins. With starts 0, 5, 10, slot 7
// passes 5 but not 10 and is in zone 2. An empty list gives zone 1.
int ZoneOf(const std::vector<int>& starts, int slot) {
  int zone = 1;
  for (std::size_t i = 1; i < starts.size(); ++i) {
    if (slot >= starts[i]) zone = static_cast<int>(i) + 1;
  }
  return zone;
}

std::vector<std::string> LevelTitles(const fs::path& assetsDir) {
  return game::LevelCourses::Titles(assetsDir / "scenes/2_WorldMap.json");
}

std::vector<std::string> Mechanisms(const fs::path& assetsDir, const Course& course) {
  static const std::set<std::string> kPlain = {"Platform", "Collectable", "Collectable_GreenCoin", "StarCoin",
                                               "CheckPoint", "FinishRun"};
  std::set<std::string> used;
  CollectPrefabs(platform::ReadJsonFile(assetsDir / course.file).value("object", json::object()), used);
  std::vector<std::string> out;
  // The set is ordered, so the names come out sorted and the same on every run.
  for (const auto& name : used) {
    if (!kPlain.count(name)) out.push_back(name);
  }
  return out;
}

Replay ReplayCourse(const Course& course, const ReplayOptions& options, const fs::path& dump, const fs::path& dataDir) {
  const fs::path script = fs::path(dump).replace_extension(".script.json");
  // The stream is a temporary, so the script is flushed and closed at the end of this statement,
  // before the run reads it.
  std::ofstream(script) << json::array({{{"at", options.start}, {"route", course.RouteFile()}}}).dump();
  std::vector<std::string> args = {"--headless", "--level",   std::to_string(course.slot),
                                   "--script",   script.string(), "--dump", dump.string(),
                                   "--seconds",  std::to_string(options.seconds), "--frame-dt",
                                   std::to_string(options.frameDt), "--data-dir", dataDir.string(),
                                   // The author run plays at full speed whatever the player has set.
                                   "--config-dir", (dataDir / "config").string()};
  // The slot is still passed for such a course; this option replaces the course played in it.
  if (!course.listed) args.insert(args.end(), {"--course", course.file});
  {
    // The inner block destroys the session before the dump is opened for reading.
    platform::RunSession session(platform::ParseCommandLine(args));
    if (platform::RunHeadless(session) != 0) throw std::runtime_error("the run of " + course.name + " failed");
  }
  Replay r;
  r.dump = dump;
  std::ifstream in(dump);
  json last;
  // Errors are gathered from every line of the dump, while all other results come from the last
  // line, which stays in `last` after the loop.
  for (std::string line; std::getline(in, line);) {
    last = json::parse(line);
    for (const json& entry : last["log"]) {
      if (entry["level"] == "error") r.errors.push_back(entry["text"]);
    }
  }
  const json& route = last["route"];
  if (route.is_object()) {
    r.routeState = route["state"];
    r.stuck = route["stuck"];
    // The keys come in sorted order, so firstWatched is the alphabetically first object, even when
    // it has no distance and is left out of the map.
    for (const auto& [ref, c] : route["closest"].items()) {
      if (c.is_object()) r.closest[ref] = c["distance"].get<float>();
      if (r.firstWatched.empty()) r.firstWatched = ref;
    }
  }
  const json& manager = Component(last, "Manager", "Manager");
  r.finished = manager["runFinished"];
  r.timedOut = manager["timeOut"];
  r.maxTime = manager["maxTime"];
  r.timeLeft = manager["timer"];
  const json& player = PlayerComponent(last, "PlayerMov");
  r.deaths = player["numDeaths"];
  r.starCoin = player["starCoinPicked"];
  r.greenCoins = player["greenCoins"];
  r.coins = player["totalCoins"];
  const json& record = Component(last, "DataManager", "SaveData");
  // The record keeps one entry per level. An unlisted course therefore reads the entry of slot 0,
  // where it was played.
  const auto slot = static_cast<std::size_t>(course.slot);
  r.finishTime = record["levelsTime"][slot];
  r.skullMedal = record["levelsSkulls"][slot];
  r.starMedal = record["levelsStars"][slot];
  return r;
}

}  // namespace levels
