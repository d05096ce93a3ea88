// The runner's ad command: the outcome of the ad on screen, or else of the next one.
//   "ad": "finished" | "skipped" | "failed"
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/runner/Runner.h"

namespace platform {
namespace {

std::string Ad(Engine& e, const nlohmann::json& body) {
  for (const ShowResult r : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
    if (body.is_string() && body.get<std::string>() == ShowResultName(r)) {
      e.System<HouseAds>().SetOutcome(r);
      return "";
    }
  }
  return "expected \"finished\", \"skipped\" or \"failed\", got " + body.dump();
}

const bool kRegistered = [] {
  RunnerExtensions::AddScriptCommand("ad", Ad);
  return true;
}();

}  // namespace
}  // namespace platform
