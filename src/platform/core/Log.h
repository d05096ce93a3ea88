#pragma once
// The engine's debug log: three levels, written to stderr and kept in memory so that the
// headless runner can put the lines of each interval into its dumps.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Returns and forgets the lines written since the previous call.
  static std::vector<LogEntry> TakeCaptured();
  // Lines kept in memory (oldest first) without forgetting them.
  static const std::vector<LogEntry>& Captured();
  static void ClearCaptured();
  // Tests silence stderr; the capture goes on.
  static void SetEcho(bool echo);

  static const char* LevelName(LogLevel level);
};

}  // namespace platform
