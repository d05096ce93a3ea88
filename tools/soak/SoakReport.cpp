/*
 * Turns a list of finished run results into the text printed at the end, leaving the list as it
 * was. Table folds the results into one row per course and adds the same numbers to a row of
 * totals. WorstCase takes the one result that Worst picks and builds from it a summary and a
 * command line that plays it again, while errors gives the sum that decides the program's exit
 * status.
 */
#include "SoakReport.h"

#include <algorithm>
#include <cstdio>

namespace soak {

namespace {

std::string Fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

struct Row {
  std::string course;
  int seeds = 0;
  int runs = 0;
  long frames = 0;
  double seconds = 0.0;
  int deaths = 0;
  int falls = 0;
  int errors = 0;

  void Add(const SoakResult& r) {
    ++seeds;
    runs += r.runs;
    frames += r.frames;
    seconds += r.seconds;
    deaths += r.deaths;
    falls += r.falls;
    errors += r.errors;
  }
  std::string Line() const {
    return "| " + course + " | " + std::to_string(seeds) + " | " + std::to_string(runs) + " | " + std::to_string(frames) +
           " | " + Fixed(seconds, 0) + " | " + std::to_string(deaths) + " | " + std::to_string(falls) + " | " +
           std::to_string(errors) + " |\n";
  }
};

// The longer of the two times, not their sum: 0.4 s under the water and 0.9 s below the course
// rank as 0.9.
double Trouble(const SoakResult& r) { return std::max(r.longestUnder, r.longestBelow); }

}  // namespace

std::string SoakReport::Table() const {
  std::vector<Row> rows;
  Row total{"all"};
  for (const SoakResult& r : results_) {
    // Rows stand in the order in which their courses first turn up in the results.
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.course == r.course; });
    if (it == rows.end()) it = rows.insert(rows.end(), Row{r.course});
    it->Add(r);
    total.Add(r);
  }
  std::string t = "| Course | Seeds | Runs | Frames | Play (s) | Deaths | Falls | Errors |\n|---|---|---|---|---|---|---|---|\n";
  for (const Row& row : rows) t += row.Line();
  return t + total.Line();
}

const SoakResult* SoakReport::Worst() const {
  const auto worse = [](const SoakResult& a, const SoakResult& b) {
    // A less-than for max_element, which returns the first of equal maxima, so a full tie goes to
    // the earlier result.
    return a.errors != b.errors ? a.errors < b.errors : Trouble(a) < Trouble(b);
  };
  const auto it = std::max_element(results_.begin(), results_.end(), worse);
  return it == results_.end() ? nullptr : &*it;
}

std::string SoakReport::WorstCase(const std::string& program) const {
  const SoakResult* w = Worst();
  if (!w) return "no runs\n";
  std::string s = "worst: " + w->course + " seed " + std::to_string(w->seed) + ": ";
  s += w->errors == 0 ? "no errors" : std::to_string(w->errors) + (w->errors == 1 ? " error, " : " errors, the first at ") +
                                          w->firstError;
  s += "; at most " + Fixed(w->longestUnder, 2) + " s under the water and " + Fixed(w->longestBelow, 2) +
       " s below the course\n";
  // A second past the first error is enough to meet it again.
  const long frames = w->firstErrorFrame >= 0 ? std::min(w->frames, w->firstErrorFrame + 60) : w->frames;
  // A run of 5000 frames with its first error at frame 1200 gets 1260 here.
  return s + "replay: " + program + " --course " + w->course + " --seed " + std::to_string(w->seed) + " --frames " +
         std::to_string(frames) + "\n";
}

int SoakReport::errors() const {
  int n = 0;
  for (const SoakResult& r : results_) n += r.errors;
  return n;
}

}  // namespace soak
