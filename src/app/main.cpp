// The game's entry point: reads the command line and runs the windowed or headless loop.
// SDL_main.h makes it the SDL_main that an Android app's activity calls; on a desktop it stays
// main, unless the game is built as a library, where the launcher calls SDL_main the same way.
#include <SDL_main.h>

#include "platform/runner/Runner.h"

#if defined(TC_GAME_LIBRARY) && !defined(SDL_MAIN_NEEDED)
#define main SDL_main
#endif

int main(int argc, char** argv) { return platform::RunFromCommandLine(argc, argv); }
