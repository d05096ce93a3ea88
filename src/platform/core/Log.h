#pragma once
// The engine's debug log: three levels, written through SDL_Log (to stderr here, to the system
// log on a phone), to the log file once the game has opened one, and kept in memory so that the
// headless runner can put the lines of each interval into its dumps.
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

  // Lines from now on also go to `path` (appended; a link there is never written through). A
  // file of kMaxFileBytes or more is moved to `path`.1 first, and again whenever it fills up.
  // False when the file cannot be opened: the log goes on without it.
  static bool OpenFile(const std::filesystem::path& path);
  static void CloseFile();
  static constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

  static const char* LevelName(LogLevel level);
};

}  // namespace platform
