// The runner's ad command: the outcome of the ad on screen, or else of the next one.
//   "ad": "finished" | "skipped" | "failed"
#include <string>

#include <nlohmann/json.hpp>

#include "platform/ads/HouseAds.h"
#include "platform/core/Engine.h"
#include "platform/runner/Runner.h"

namespace platform {
namespace {

const ShowResult* Outcome(const nlohmann::json& body) {
  static const ShowResult kOutcomes[] = {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed};
  for (const ShowResult& r : kOutcomes) {
    if (body.is_string() && body.get<std::string>() == ShowResultName(r)) return &r;
  }
  return nullptr;
}

std::string CheckAd(const nlohmann::json& body) {
  return Outcome(body) ? "" : "expected \"finished\", \"skipped\" or \"failed\", got " + body.dump();
}

std::string Ad(Engine& e, const nlohmann::json& body) {
  const ShowResult* outcome = Outcome(body);
  if (!outcome) return CheckAd(body);
  e.System<HouseAds>().SetOutcome(*outcome);
  return "";
}

const bool kRegistered = [] {
  RunnerExtensions::AddScriptCommand("ad", CheckAd, Ad);
  return true;
}();

}  // namespace
}  // namespace platform
