// Fuzz target: the text of a stored array entry, as a damaged or hand-edited store may hold it.
// Every reader takes it; what decodes must encode back to a text that decodes to the same
// values, and the record's readers must always give at least the length they ask for.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/store/Base64.h"
#include "platform/store/KeyValueStore.h"
#include "save/StoredArrays.h"

namespace {

using game::StoredArrays;

platform::KeyValueStore* gStore = nullptr;

void Require(bool held) {
  if (!held) __builtin_trap();
}

// The count a bool array's text claims. The plain reader takes it as it stands, so a damaged
// count of two billion is two billion elements: one allocation, which the fuzzer leaves out to
// keep each input quick. The record's readers below take every text.
std::int64_t ClaimedCount(const std::string& text) {
  const auto bytes = platform::Base64::Decode(text);
  if (!bytes || bytes->size() < 5) return 0;
  std::uint32_t count = 0;
  for (int b = 0; b < 4; ++b) count |= static_cast<std::uint32_t>((*bytes)[1 + b]) << (8 * b);
  return static_cast<std::int32_t>(count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::Log::SetEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("tideclimb-fuzz-" + std::to_string(::getpid()));
  gStore = new platform::KeyValueStore(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (ClaimedCount(text) <= (1 << 16)) {
    if (const auto bools = StoredArrays::DecodeBoolArray(text, "Fuzz")) {
      Require(StoredArrays::DecodeBoolArray(StoredArrays::EncodeBoolArray(*bools), "Again") == bools);
    }
  }
  if (const auto ints = StoredArrays::DecodeIntArray(text, "Fuzz")) {
    // Base64 text is checked to be the one encoding of its bytes, so an int array reads back
    // as the very text it came from.
    Require(StoredArrays::EncodeIntArray(*ints) == text);
  }
  gStore->SetString("Fuzz", text);
  Require(StoredArrays::ReadBoolArrayAtLeast(*gStore, "Fuzz", false, 60).size() >= 60);
  Require(StoredArrays::ReadIntArrayAtLeast(*gStore, "Fuzz", 999, 60).size() >= 60);
  (void)StoredArrays::ReadIntArray(*gStore, "Fuzz", 0, 60);
  platform::Log::ClearCaptured();
  return 0;
}
