#include "platform/core/Log.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL.h>

namespace platform {
namespace {

// A long interactive session never dumps; keep only the newest lines then.
constexpr std::size_t kMaxCaptured = 20000;

struct LogFile {
  int fd = -1;
  std::filesystem::path path;
  std::uintmax_t size = 0;
};

struct LogState {
  std::vector<LogEntry> captured;
  bool echo = true;
  LogFile file;
};

// Built on first use, so logging works even during static initialisation.
LogState& State() {
  static LogState state;
  return state;
}

const char* PriorityName(SDL_LogPriority priority) {
  if (priority >= SDL_LOG_PRIORITY_ERROR) return Log::LevelName(LogLevel::Error);
  if (priority == SDL_LOG_PRIORITY_WARN) return Log::LevelName(LogLevel::Warning);
  return Log::LevelName(LogLevel::Info);
}

// The last log moves to tideclimb.log.1 when the file reaches its cap, so the two together
// never hold more than twice that. Only a file of our own is moved: never a link.
void Rotate(LogFile& f) {
  struct stat st {};
  if (lstat(f.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    std::error_code ec;
    std::filesystem::rename(f.path, f.path.string() + ".1", ec);
  }
}

// Opened without following a link, readable by the player only, always appended to.
int OpenAppending(const std::filesystem::path& path) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void WriteToFile(LogFile& f, const std::string& line) {
  if (f.fd < 0) return;
  if (f.size + line.size() > Log::kMaxFileBytes) {
    close(f.fd);
    Rotate(f);
    f.fd = OpenAppending(f.path);
    f.size = 0;
    if (f.fd < 0) return;
  }
  if (write(f.fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) f.size += line.size();
}

// Every line, the game's and SDL's own, in the one format: "[level] text" on stderr and in the
// log file.
void Output(void* data, int category, SDL_LogPriority priority, const char* message) {
#ifdef __ANDROID__
  if (SystemOutput()) SystemOutput()(data, category, priority, message);
#else
  (void)data;
  (void)category;
#endif
  LogState& s = State();
  const std::string line = std::string("[") + PriorityName(priority) + "] " + message + "\n";
  if (s.echo) std::fputs(line.c_str(), stderr);
  WriteToFile(s.file, line);
}

#ifdef __ANDROID__
// The system's log (logcat) keeps SDL's own output on a phone.
SDL_LogOutputFunction& SystemOutput() {
  static SDL_LogOutputFunction output = nullptr;
  return output;
}
#endif

void InstallOutput() {
  static const bool installed = [] {
#ifdef __ANDROID__
    void* unused = nullptr;
    SDL_LogGetOutputFunction(&SystemOutput(), &unused);
#endif
    SDL_LogSetOutputFunction(Output, nullptr);
    return true;
  }();
  (void)installed;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  InstallOutput();
  LogState& s = State();
  const SDL_LogPriority priority = level == LogLevel::Error     ? SDL_LOG_PRIORITY_ERROR
                                   : level == LogLevel::Warning ? SDL_LOG_PRIORITY_WARN
                                                                : SDL_LOG_PRIORITY_INFO;
  SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%.*s", static_cast<int>(text.size()), text.data());
  if (s.captured.size() >= kMaxCaptured) {
    s.captured.erase(s.captured.begin(), s.captured.begin() + kMaxCaptured / 2);
  }
  s.captured.push_back({level, std::string(text)});
}

bool Log::OpenFile(const std::filesystem::path& path) {
  InstallOutput();
  LogFile& f = State().file;
  if (f.fd >= 0) close(f.fd);
  f = LogFile{-1, path, 0};
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) >= kMaxFileBytes) {
    Rotate(f);
  }
  f.fd = OpenAppending(path);
  if (f.fd < 0) return false;
  if (fstat(f.fd, &st) == 0) f.size = static_cast<std::uintmax_t>(st.st_size);
  return true;
}

void Log::CloseFile() {
  LogFile& f = State().file;
  if (f.fd >= 0) close(f.fd);
  f = LogFile{};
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
