#pragma once
// What the soak prints at the end: a table of its runs by course, with a row of totals, and the
// worst run with the command that plays it again frame for frame.
#include <string>
#include <vector>

#include "SoakRun.h"

namespace soak {

class SoakReport {
 public:
  explicit SoakReport(std::vector<SoakResult> results) : results_(std::move(results)) {}

  // A Markdown table: one row per course (its seeds together) and the totals.
  std::string Table() const;
  // The run with the most errors; among equals, the one that stayed longest under the water or
  // below its course. Null when there are no runs.
  const SoakResult* Worst() const;
  // What the worst run met, and `program` with the options that replay it.
  std::string WorstCase(const std::string& program) const;
  int errors() const;

 private:
  std::vector<SoakResult> results_;
};

}  // namespace soak
