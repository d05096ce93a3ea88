#include "platform/links/Links.h"

#include <algorithm>
#include <cctype>

#include <SDL2/SDL.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

std::vector<std::string>& Opened() {
  static std::vector<std::string> opened;
  return opened;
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
  // SDL hands the address to the system's opener (xdg-open here, an intent on a phone) as one
  // argument, with no shell between, and leaves no child behind.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning(std::string("Link not opened: ") + SDL_GetError());
    return false;
  }
  return true;
}

const std::vector<std::string>& Links::opened() { return Opened(); }

}  // namespace platform
