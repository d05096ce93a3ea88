/*
 * Prints log lines to stderr and keeps a bounded copy in memory, which callers can read, take or
 * clear; all of it goes through one shared state.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {
namespace {

// A long interactive session never dumps; keep only the newest lines then.
constexpr std::size_t kMaxCaptured = 20000;

struct LogState {
  std::vector<LogEntry> captured;
  bool echo = true;
};

// Built on first use, so logging works even during static initialisation.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  if (s.echo) {
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  }
  if (s.captured.size() >= kMaxCaptured) {
    // Drops the oldest half at once, 10000 of 20000 lines, so the costly shift is rare.
    s.captured.erase(s.captured.begin(), s.captured.begin() + kMaxCaptured / 2);
  }
  s.captured.push_back({level, std::string(text)});
}

std::vector<LogEntry> Log::TakeCaptured() {
  std::vector<LogEntry> out;
  // The swap hands over the lines and leaves the buffer empty.
  out.swap(State().captured);
  return out;
}

const std::vector<LogEntry>& Log::Captured() { return State().captured; }
void Log::ClearCaptured() { State().captured.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

}  // namespace platform
