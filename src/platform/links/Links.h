#pragma once
// Web links opened with the system's browser. Only http and https addresses are opened; the
// address is passed to xdg-open as one argument, never through a shell. Headless runs log the
// address instead of opening it.
#include <string>
#include <vector>

namespace platform {

class Links {
 public:
  // False (with a warning in the log) for an address that is refused or a browser that cannot
  // be started.
  static bool OpenUrl(const std::string& url);
  // Starts `program` with the address as its only argument; returns the child's process id, or
  // -1 when the address is refused or the program cannot be started. The caller reaps the child.
  static int Launch(const std::string& program, const std::string& url);
  // http or https, no control characters or spaces.
  static bool IsAllowed(const std::string& url);
  // Addresses opened (or logged) so far in this process.
  static const std::vector<std::string>& opened();
};

}  // namespace platform
