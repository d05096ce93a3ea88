#include "platform/core/FileReader.h"

#include <memory>

#include <SDL2/SDL.h>

namespace platform {

std::string ReadWholeFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
  using Kind = FileReadError::Kind;
  const std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> in(SDL_RWFromFile(file.c_str(), "rb"), SDL_RWclose);
  if (!in) throw FileReadError(Kind::kCannotOpen, file.string() + ": " + SDL_GetError());
  // A known size is refused before anything is read.
  if (const Sint64 size = SDL_RWsize(in.get()); size > 0 && static_cast<std::uintmax_t>(size) > maxBytes) {
    throw FileReadError(Kind::kTooLarge, file.string() + ": " + std::to_string(size) + " bytes");
  }
  std::string text;
  char chunk[1 << 16];
  SDL_ClearError();
  while (const std::size_t got = SDL_RWread(in.get(), chunk, 1, sizeof chunk)) {
    text.append(chunk, got);
    if (text.size() > maxBytes) throw FileReadError(Kind::kTooLarge, file.string() + ": more than the limit");
  }
  // SDL_RWread gives 0 both at the end and on an error; only an error leaves a message behind.
  if (const char* why = SDL_GetError(); why && *why) throw FileReadError(Kind::kCannotOpen, file.string() + ": " + why);
  return text;
}

}  // namespace platform
