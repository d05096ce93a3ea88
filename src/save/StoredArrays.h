#pragma once
// Single booleans, bool arrays and int arrays in the key-value store. A bool is an integer entry
// (1 or 0); an array is a small byte layout kept as Base64 text in a string entry:
//   bool array: 02, count (int32 LE), one bit per element from bit 0 of each byte on;
//   int array:  01, then each element as int32 LE.
// None of these flushes the store.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class KeyValueStore;
}

namespace game {

class StoredArrays {
 public:
  static void WriteBool(platform::KeyValueStore& store, std::string_view key, bool value);
  // True exactly when the stored integer is 1 (read as ReadInt does).
  static bool ReadBool(const platform::KeyValueStore& store, std::string_view key, bool fallback);
  // An integer entry; a missing key gives the fallback quietly. An entry of another kind that
  // holds a whole 32-bit number (1234.0, "1234") is taken as that number with a warning, and
  // anything else ("lots", 2.5) gives the fallback with an error; both name the key and what it
  // held, so a damaged entry is mended by the next save and loses nothing that could be kept.
  static int ReadInt(const platform::KeyValueStore& store, std::string_view key, int fallback);

  static void WriteBoolArray(platform::KeyValueStore& store, std::string_view key, const std::vector<bool>& values);
  static void WriteIntArray(platform::KeyValueStore& store, std::string_view key, const std::vector<int>& values);

  // A missing key gives `size` copies of `fallback`; a stored array is returned whatever its
  // length, or empty after an error in the log when it fails the checks. A bool count beyond the
  // bit bytes is taken as it stands, the rest false, however large: the record reads its arrays
  // with the AtLeast readers below.
  static std::vector<bool> ReadBoolArray(const platform::KeyValueStore& store, std::string_view key, bool fallback,
                                         int size);
  static std::vector<int> ReadIntArray(const platform::KeyValueStore& store, std::string_view key, int fallback,
                                       int size);

  // As above, but a stored array that fails the checks or holds fewer than `size` entries is
  // reported as corrupt and filled up to `size` with `fallback`, keeping the entries it had. A
  // bool array whose count runs past its bit bytes is reported as corrupt too and keeps only the
  // elements those bytes carry, so a damaged count cannot ask for more memory than its text.
  static std::vector<bool> ReadBoolArrayAtLeast(const platform::KeyValueStore& store, std::string_view key,
                                                bool fallback, int size);
  static std::vector<int> ReadIntArrayAtLeast(const platform::KeyValueStore& store, std::string_view key,
                                              int fallback, int size);

  // The stored text of an array, and back. Decoding logs the error and gives nothing when the
  // text fails a check; `key` names the entry in that message.
  static std::string EncodeBoolArray(const std::vector<bool>& values);
  static std::string EncodeIntArray(const std::vector<int>& values);
  static std::optional<std::vector<bool>> DecodeBoolArray(std::string_view text, std::string_view key);
  static std::optional<std::vector<int>> DecodeIntArray(std::string_view text, std::string_view key);
};

}  // namespace game
