// tc_levels README.md: replays every course the level scene lists with its author run and
// writes the level table between the README's level-table markers, so the figures there are
// always those of the runs CI checks.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "CourseReplay.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

// Both markers are searched for as exact text in the README, so a change here has to be made there
// too.
const char* kBegin = "<!-- level table: written by `make levels` -->";
const char* kEnd = "<!-- end of level table -->";

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// "FirstClimb" as "First Climb": the course's name where the world map gives no title.
std::string Words(const std::string& name) {
  std::string out;
  for (char c : name) {
    // The cast is needed because isupper is undefined for negative char values. The first letter
    // gets no space, and each later capital does, so "ABTest" becomes "A B Test".
    if (!out.empty() && std::isupper(static_cast<unsigned char>(c))) out += ' ';
    out += c;
  }
  return out;
}

std::string Table(const fs::path& assets, const fs::path& work) {
  const auto zones = levels::ZoneStarts(assets);
  const auto titles = levels::LevelTitles(assets);
  std::string t =
      "| Slot | Title | Zone | Time limit (s) | Author time (s) | Closest water | Time left (s) | Mechanisms |\n"
      "|---|---|---|---|---|---|---|---|\n";
  for (const auto& course : levels::ListedCourses(assets)) {
    // Each course gets its own dump and data directory, so no save record carries over from one
    // replay to the next.
    const auto r = levels::ReplayCourse(course, {}, work / (course.name + ".jsonl"), work / (course.name + ".data"));
    std::string mechanisms;
    for (const auto& m : levels::Mechanisms(assets, course)) mechanisms += (mechanisms.empty() ? "" : ", ") + m;
    std::string closest = r.closest.count(r.firstWatched) ? Fixed(r.closest.at(r.firstWatched), 1) : "-";
    if (r.firstWatched != "Water") closest += " (" + r.firstWatched + ")";
    const auto slot = static_cast<std::size_t>(course.slot);
    // The title list may be shorter than the course list or hold empty entries; both cases fall
    // back to the file's name.
    const std::string title = slot < titles.size() && !titles[slot].empty() ? titles[slot] : Words(course.name);
    t += "| " + std::to_string(course.slot) + " | " + title + " | " + std::to_string(levels::ZoneOf(zones, course.slot)) +
         " | " + Fixed(r.maxTime, 0) + " | " + (r.finished ? std::to_string(r.finishTime) : "not finished") + " | " +
         closest + " | " + Fixed(r.timeLeft, 1) + " | " + (mechanisms.empty() ? "platforms" : mechanisms) + " |\n";
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tc_levels README.md\n";
    return 2;
  }
  platform::Log::SetEcho(false);
  try {
    const fs::path readme = argv[1];
    std::ifstream in(readme);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const auto begin = s.find(kBegin), end = s.find(kEnd);
    // Both markers must be there and in order, since the text is cut at these two positions below.
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
      throw std::runtime_error(readme.string() + " has no level table markers");
    }
    // Cleared before use as well as after, because a run that ended with an exception leaves its
    // files behind.
    const fs::path work = fs::temp_directory_path() / "tideclimb-levels";
    fs::remove_all(work);
    fs::create_directories(work);
    // All replays finish before the README is opened for writing, so a failing course leaves it
    // untouched.
    const std::string table = Table(TC_ASSETS_DIR, work);
    fs::remove_all(work);
    // The begin marker is written anew and the end marker comes with the tail of the old text.
    // Both survive, so the next run replaces the table instead of adding a second one.
    const std::string out = s.substr(0, begin) + kBegin + "\n\n" + table + "\n" + s.substr(end);
    std::ofstream(readme, std::ios::trunc) << out;
    std::cout << table;
  } catch (const std::exception& e) {
    std::cerr << "tc_levels: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
