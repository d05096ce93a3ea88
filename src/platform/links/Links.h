#pragma once
// Web links opened with the system's browser through SDL_OpenURL. Only http and https addresses
// are opened; the address reaches the opener as one argument, never through a shell. Headless
// runs log the address instead of opening it.
#include <string>
#include <vector>

namespace platform {

class Links {
 public:
  // False (with a warning in the log) for an address that is refused or a browser that cannot
  // be started.
  static bool OpenUrl(const std::string& url);
  // http or https, no control characters or spaces.
  static bool IsAllowed(const std::string& url);
  // Addresses opened (or logged) so far in this process.
  static const std::vector<std::string>& opened();
};

}  // namespace platform
