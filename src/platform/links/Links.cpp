#include "platform/links/Links.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
}

// Browsers started earlier; reaped whenever another link opens so none stays a zombie for long.
std::vector<pid_t>& Children() {
  static std::vector<pid_t> children;
  return children;
}

void ReapFinished() {
  auto& c = Children();
  c.erase(std::remove_if(c.begin(), c.end(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }), c.end());
}

bool StartsWithNoCase(const std::string& s, const std::string& prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool Links::IsAllowed(const std::string& url) {
  const bool scheme = (StartsWithNoCase(url, "http://") && url.size() > 7) ||
                      (StartsWithNoCase(url, "https://") && url.size() > 8);
  if (!scheme) return false;
  // Spaces and control characters have no place in an address; they only hide what is opened.
  return std::none_of(url.begin(), url.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7f;
  });
}

int Links::Launch(const std::string& program, const std::string& url) {
  if (!IsAllowed(url)) return -1;
  // Everything the child needs is built before the fork: after it only exec and _exit run.
  std::vector<char> prog(program.begin(), program.end());
  prog.push_back('\0');
  std::vector<char> arg(url.begin(), url.end());
  arg.push_back('\0');
  char* argv[] = {prog.data(), arg.data(), nullptr};
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    execvp(prog.data(), argv);
    _exit(127);
  }
  return pid;
}

bool Links::OpenUrl(const std::string& url) {
  if (!IsAllowed(url)) {
    const auto colon = url.find(':');
    const std::string scheme = colon == std::string::npos ? std::string("none") : url.substr(0, colon);
    Log::Warning("Link not opened: only http and https addresses are allowed (scheme '" + scheme + "')");
    return false;
  }
  const Engine* e = Engine::TryCurrent();
  Opened().push_back(url);
  if (!e || e->headless()) {
    Log::Info("Open link " + url);
    return true;
  }
  ReapFinished();
  const int pid = Launch("xdg-open", url);
  if (pid < 0) {
    Log::Warning("Link not opened: xdg-open could not be started");
    return false;
  }
  Children().push_back(pid);
  return true;
}

const std::vector<std::string>& Links::opened() { return Opened(); }

}  // namespace platform
