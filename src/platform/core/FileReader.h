#pragma once
// Every file the game reads as an asset comes through here, on SDL's file streams: on a phone
// the assets live inside the app's package, where SDL_RWops finds them and plain files do not.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// The largest asset of any kind read whole (images, sound clips, fonts); data files keep their
// own, smaller limit.
inline constexpr std::uintmax_t kMaxAssetFileBytes = 64u << 20;

struct FileReadError : std::runtime_error {
  enum class Kind { kCannotOpen, kTooLarge };
  FileReadError(Kind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
  Kind kind;
};

// The whole content of `file`, read in chunks, so a device with no size to go by (/dev/null)
// reads as far as it goes. Throws FileReadError when the file cannot be opened or read, or
// holds more than `maxBytes`.
std::string ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kMaxAssetFileBytes);

}  // namespace platform
