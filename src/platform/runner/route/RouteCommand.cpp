// "route": "courses/Name.route.json" (or the route itself, inline) steers the character along
// an author run from this moment on; the dump's "route" section shows how it went. The game's
// defaults for every route (which object to steer, how it answers the stick) are the settings
// file `route`.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneLoader.h"
#include "platform/data/Settings.h"
#include "platform/runner/Runner.h"
#include "platform/runner/route/RouteFollower.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A route file by its path: as given (absolute, or from the working folder), else in the data
// folder.
fs::path FindRouteFile(const std::string& name, const fs::path& assetsDir) {
  const fs::path given(name);
  std::error_code ec;
  if (given.is_absolute() || fs::exists(given, ec)) return given;
  return assetsDir / given;
}

// The route of a command's body and the name it goes by. Throws DataError or RouteError.
json RouteText(const json& body, const fs::path& assetsDir, std::string& name) {
  if (body.is_string()) {
    name = body.get<std::string>();
    return ReadJsonFile(FindRouteFile(name, assetsDir));
  }
  name = "(inline)";
  return body;
}

// The whole route, checked as the script is read (its file from the working folder or the
// game's own data folder).
std::string CheckRoute(const json& body) {
  if (!body.is_string() && !body.is_object()) return "takes a route file's path or a route object, got " + body.dump();
  try {
    std::string name;
    const json route = RouteText(body, TC_DEFAULT_ASSETS_DIR, name);
    if (std::string why = Route::Check(route); !why.empty()) return name + ": " + why;
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

std::string RunRoute(Engine& e, const json& body) {
  if (!body.is_string() && !body.is_object()) return "takes a route file's path or a route object, got " + body.dump();
  try {
    std::string name;
    const json text = RouteText(body, e.config().assetsDir, name);
    e.System<RouteFollower>().Start(Route::Parse(text, Settings::Get(e.config().assetsDir, "route")), name);
  } catch (const std::exception& ex) {
    return ex.what();
  }
  return "";
}

// `--check` reads every author run next to its course with the game's route settings.
std::vector<DataIssue> CheckRouteFile(const fs::path& file, const fs::path& assetsDir) {
  try {
    Route::Parse(ReadJsonFile(file), Settings::Get(assetsDir, "route"));
  } catch (const DataError& e) {
    return e.issues();
  } catch (const RouteError& e) {
    return {{file.string(), "", "", e.what()}};
  }
  return {};
}

const bool kRegistered = [] {
  AddDataFileCheck("route.json", CheckRouteFile);
  RunnerExtensions::AddScriptCommand("route", CheckRoute, RunRoute);
  RunnerExtensions::AddDumpSection("route", [](Engine& e) -> json {
    const RouteFollower* follower = e.FindSystem<RouteFollower>();
    return follower ? follower->Report() : json(nullptr);
  });
  return true;
}();

}  // namespace
}  // namespace platform
