// Fuzz target: a course with prefabs of its own, as files on disk, built as the run manager
// builds a course. The input is the course's text, then each prefab's after a line "---":
//
//   {"object": {"name": "C", "children": [{"prefab": "P1.json"}]}}
//   ---
//   {"object": {"name": "P", "children": [{"prefab": "P2.json"}, {"prefab": "prefabs/Spike.json"}]}}
//
// The course is courses/Fuzz.json and its prefabs P1.json, P2.json, ... beside it; a name under
// prefabs/ is one of the game's own. Copies, cycles, templates and the limits on what one load
// may build are all reached through real files. A bad course must end in a DataError; anything
// else that escapes, or a sanitizer report, is a finding.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "DataFuzz.h"
#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/Prefab.h"

namespace {

namespace fs = std::filesystem;

// A course names at most this many prefabs of its own; the rest of the input is left out.
constexpr std::size_t kMaxFiles = 8;

fs::path gDir;
long long gWrites = 0;

std::vector<std::string_view> Files(std::string_view text) {
  std::vector<std::string_view> files;
  const std::string_view separator = "\n---\n";
  while (files.size() < kMaxFiles + 1) {
    const std::size_t end = text.find(separator);
    files.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + separator.size());
  }
  return files;
}

// Each file written is stamped later than any before it, so the loader's cache of prefabs read
// takes it as changed even when two inputs come within one tick of the file clock.
void Write(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  fs::last_write_time(file, fs::file_time_type(std::chrono::seconds(++gWrites)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tcfuzz::StartEngine();
  std::string pattern = (fs::temp_directory_path() / "tideclimb-fuzz-course-XXXXXX").string();
  gDir = fs::path(::mkdtemp(pattern.data())) / "courses";
  fs::create_directories(gDir);
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(gDir.parent_path(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> files = Files(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::size_t i = 1; i <= kMaxFiles; ++i) {
    const fs::path file = gDir / ("P" + std::to_string(i) + ".json");
    if (i < files.size()) {
      Write(file, files[i]);
    } else {
      std::error_code ec;
      fs::remove(file, ec);
    }
  }
  const fs::path course = gDir / "Fuzz.json";
  Write(course, files[0]);
  try {
    tcfuzz::Describe(platform::BuildPrefab(*platform::Prefab::Load(course.string(), TC_ASSETS_DIR), TC_ASSETS_DIR));
  } catch (const platform::DataError&) {
    // Refused with its reasons: what a bad course should do.
  }
  platform::Log::ClearCaptured();
  return 0;
}
