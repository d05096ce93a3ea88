// "route": "courses/Name.route.json" (or the route itself, inline) steers the character along
// an author run from this moment on; the dump's "route" section shows how it went. The game's
// defaults for every route (which object to steer, how it answers the stick) are the settings
// file `route`.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/data/AssetName.h"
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

// The route of a command's body and the name it goes by: a route file is named inside the data
// folder in use, like every other asset, and read only once it is sure to lie there. Throws
// DataError or RouteError.
json RouteText(const json& body, const fs::path& assetsDir, std::string& name) {
  if (body.is_string()) {
    name = body.get<std::string>();
    return ReadJsonFile(AssetPath(assetsDir, name));
  }
  name = "(inline)";
  return body;
}

// Checked as the script is read: an inline route whole, a route file by its name (the data
// folder it lies in is the run's, known once the run starts; `--check` reads every author run).
std::string CheckRoute(const json& body) {
  if (!body.is_string() && !body.is_object()) return "takes a route file's path or a route object, got " + body.dump();
  if (body.is_string()) {
    const std::string name = body.get<std::string>();
    return IsAssetName(name) ? "" : name + ": is not a file inside the assets folder";
  }
  try {
    if (std::string why = Route::Check(body); !why.empty()) return "(inline): " + why;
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
