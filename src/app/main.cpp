// The game's entry point: reads the command line and runs the windowed or headless loop.
#include "platform/runner/Runner.h"

int main(int argc, char** argv) { return platform::RunFromCommandLine(argc, argv); }
