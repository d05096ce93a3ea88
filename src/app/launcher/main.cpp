// Starts the game from its shared library, libmain.so beside this program, the way an Android
// app's activity does: it loads the library and calls its SDL_main. Nothing of the game is linked
// in, so a run through it proves that the library build starts and plays on its own.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  const fs::path library = (ec ? fs::current_path() : self.parent_path()) / "libmain.so";
  void* game = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!game) {
    std::fprintf(stderr, "tideclimb: cannot load the game library: %s\n", dlerror());
    return 1;
  }
  using Entry = int (*)(int, char**);
  const auto entry = reinterpret_cast<Entry>(dlsym(game, "SDL_main"));
  if (!entry) {
    std::fprintf(stderr, "tideclimb: %s has no SDL_main\n", library.c_str());
    return 1;
  }
  return entry(argc, argv);
}
