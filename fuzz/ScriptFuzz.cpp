// Fuzz target: a script file as the runner reads it before a run starts. Any text is parsed and
// every command checked, the built-in ones and those the game's modules add (taps, keys, routes
// and the rest). A bad script must end in a DataError; anything else that escapes, or a sanitizer
// report, is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "platform/runner/Runner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)platform::ParseScript(platform::ParseJsonText(text, "fuzz.json"), "fuzz.json");
  } catch (const platform::DataError&) {
    // Refused with its reason: what a bad script should do.
  }
  platform::Log::ClearCaptured();
  return 0;
}
