#pragma once
// A course with many times the platforms of the first one: its platforms repeated in storeys
// above each other (its checkpoints, water and finish stay as they are), written to a file in
// the temporary directory for --course.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace tcbench {

inline std::filesystem::path GeneratedCourse(const std::filesystem::path& sourceDir, int factor) {
  const auto file = std::filesystem::temp_directory_path() / ("tideclimb-bench-course-x" + std::to_string(factor) + ".json");
  nlohmann::json course = nlohmann::json::parse(std::ifstream(sourceDir / "assets/courses/FirstClimb.json"));
  nlohmann::json& children = course["object"]["children"];
  nlohmann::json platforms = nlohmann::json::array();
  for (const auto& c : children) {
    if (c.value("prefab", "") == "prefabs/Platform.json") platforms.push_back(c);
  }
  // Each storey sits above the one below it, as high as the first course climbs.
  constexpr float kStorey = 64.0f;
  for (int k = 1; k < factor; ++k) {
    for (nlohmann::json p : platforms) {
      p["name"] = p["name"].get<std::string>() + "_" + std::to_string(k);
      p["position"][1] = p["position"][1].get<float>() + kStorey * static_cast<float>(k);
      children.push_back(std::move(p));
    }
  }
  std::ofstream(file) << course.dump(1);
  return file;
}

}  // namespace tcbench
