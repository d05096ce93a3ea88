/*
 * Keeps bools, ints and arrays in a store whose values are ints, floats or strings, and checks
 * them on the way back. An array becomes a block of bytes, led by a marker for its kind, and is
 * stored as Base64 text. A missing key gives the caller's default. A damaged array is logged under
 * its key, after which the plain readers return an empty list while the AtLeast readers fill up to
 * the size asked for.
 */
#include "save/StoredArrays.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <variant>

#include "platform/core/Log.h"
#include "platform/store/Base64.h"
#include "platform/store/KeyValueStore.h"

namespace game {

namespace {

constexpr std::uint8_t kIntArrayMarker = 1;
constexpr std::uint8_t kBoolArrayMarker = 2;
// One marker byte and a four-byte count; the packed bits start at index 5.
constexpr std::size_t kBoolHeader = 5;

// Little-endian on every host, whatever the host's own byte order.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
  // Shifting an unsigned copy keeps negative values well defined. The low byte goes first: 258 is
  // stored as 2, 1, 0, 0.
  const auto u = static_cast<std::uint32_t>(value);
  for (int b = 0; b < 4; ++b) bytes[at + b] = static_cast<std::uint8_t>(u >> (8 * b));
}

std::int32_t GetInt32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t u = 0;
  // Each byte is widened before the shift, since a top byte of 128 or more moved up by 24 would
  // not fit a signed int.
  for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(bytes[at + b]) << (8 * b);
  return static_cast<std::int32_t>(u);
}

void ReportCorrupt(std::string_view key) { platform::Log::Error("Corrupt preference file for " + std::string(key)); }

// The record's arrays: one that failed a check or holds fewer than `size` entries is reported as
// corrupt (once: a failed check has said so already) and filled up with the key's default.
template <class T>
std::vector<T> FillUp(std::vector<T> values, bool reported, std::string_view key, T fallback, int size) {
  // A list longer than asked for passes whole; nothing is cut.
  if (static_cast<int>(values.size()) >= size) return values;
  if (!reported) ReportCorrupt(key);
  values.resize(static_cast<std::size_t>(size), fallback);
  return values;
}

// A stored bool array that passes the checks: its count and its bytes, header included.
struct BoolLayout {
  std::int32_t count;
  std::vector<std::uint8_t> bytes;
  // CheckBoolLayout has made sure of at least the header, so the subtraction cannot wrap. A block
  // of 13 bytes carries 64 bits.
  std::size_t bitsCarried() const { return (bytes.size() - kBoolHeader) * 8; }
};

std::optional<BoolLayout> CheckBoolLayout(std::string_view text, std::string_view key) {
  auto bytes = platform::Base64::Decode(text);
  // The length is tested first because the marker and the count are read from these five bytes.
  if (!bytes || bytes->size() < kBoolHeader) {
    ReportCorrupt(key);
    return std::nullopt;
  }
  if ((*bytes)[0] != kBoolArrayMarker) {
    platform::Log::Error(std::string(key) + " is not a boolean array");
    return std::nullopt;
  }
  const std::int32_t count = GetInt32(*bytes, 1);
  if (count < 0) {
    ReportCorrupt(key);
    return std::nullopt;
  }
  return BoolLayout{count, std::move(*bytes)};
}

// The first `n` elements; those past the stored bit bytes read as false.
std::vector<bool> BoolElements(const BoolLayout& layout, std::size_t n) {
  std::vector<bool> values(n, false);
  const std::size_t stored = std::min(n, layout.bitsCarried());
  // The lowest bit comes first: element 10 is bit 2 of the second byte after the header, bytes[6].
  for (std::size_t i = 0; i < stored; ++i) values[i] = (layout.bytes[kBoolHeader + i / 8] >> (i % 8)) & 1u;
  return values;
}

}  // namespace

void StoredArrays::WriteBool(platform::KeyValueStore& store, std::string_view key, bool value) {
  store.SetInt(key, value ? 1 : 0);
}

bool StoredArrays::ReadBool(const platform::KeyValueStore& store, std::string_view key, bool fallback) {
  if (!store.HasKey(key)) return fallback;
  // Only 1 counts as true, so a stored 2 reads as false. A value that ReadInt cannot use gives the
  // fallback.
  return ReadInt(store, key, fallback ? 1 : 0) == 1;
}

// An int is returned as it is. A float or a text is accepted with a warning when it is exactly a
// whole int, so 3.0 and "3" both give 3; 3.5, "3x" and an empty text are logged as errors and give
// the fallback.
int StoredArrays::ReadInt(const platform::KeyValueStore& store, std::string_view key, int fallback) {
  const platform::StoreValue* value = store.Find(key);
  if (!value) return fallback;
  if (const int* i = std::get_if<int>(value)) return *i;
  std::string found;
  std::optional<int> whole;
  if (const float* f = std::get_if<float>(value)) {
    char text[32];
    // to_chars writes no terminator, so the string is built up to the end pointer it returns.
    found = "the number " + std::string(text, std::to_chars(text, text + sizeof text, *f).ptr);
    // The upper bound is strict because 2147483648 is one more than the largest int, and casting a
    // float outside the range is undefined. NaN fails the first comparison.
    if (std::floor(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f) whole = static_cast<int>(*f);
  } else {
    const std::string& s = std::get<std::string>(*value);
    // Shortened for the log only; the parse below takes the whole text.
    found = "the text '" + (s.size() > 40 ? s.substr(0, 40) + "..." : s) + "'";
    int parsed = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // The parse must end at the last character, so trailing text is refused; from_chars does not
    // skip leading spaces either.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) whole = parsed;
  }
  const std::string where = "Save data: " + std::string(key) + " held " + found + " where an integer belongs";
  if (whole) {
    platform::Log::Warning(where + "; read as " + std::to_string(*whole));
    return *whole;
  }
  platform::Log::Error(where + "; reset to " + std::to_string(fallback));
  return fallback;
}

void StoredArrays::WriteBoolArray(platform::KeyValueStore& store, std::string_view key,
                                  const std::vector<bool>& values) {
  store.SetString(key, EncodeBoolArray(values));
}

void StoredArrays::WriteIntArray(platform::KeyValueStore& store, std::string_view key, const std::vector<int>& values) {
  store.SetString(key, EncodeIntArray(values));
}

std::vector<bool> StoredArrays::ReadBoolArray(const platform::KeyValueStore& store, std::string_view key, bool fallback,
                                              int size) {
  if (!store.HasKey(key)) return std::vector<bool>(static_cast<std::size_t>(size), fallback);
  // The size counts only when the key is missing: a stored list comes back at its own length.
  return DecodeBoolArray(store.GetString(key), key).value_or(std::vector<bool>());
}

std::vector<int> StoredArrays::ReadIntArray(const platform::KeyValueStore& store, std::string_view key, int fallback,
                                            int size) {
  if (!store.HasKey(key)) return std::vector<int>(static_cast<std::size_t>(size), fallback);
  return DecodeIntArray(store.GetString(key), key).value_or(std::vector<int>());
}

std::vector<bool> StoredArrays::ReadBoolArrayAtLeast(const platform::KeyValueStore& store, std::string_view key,
                                                     bool fallback, int size) {
  if (!store.HasKey(key)) return std::vector<bool>(static_cast<std::size_t>(size), fallback);
  const auto layout = CheckBoolLayout(store.GetString(key), key);
  // The true says the fault has already been logged, so FillUp stays quiet.
  if (!layout) return FillUp(std::vector<bool>(), true, key, fallback, size);
  // The game never writes a count beyond the bits that follow; taken as it stands, a damaged
  // file could ask for two billion elements. The record keeps what the bytes carry.
  const std::size_t count = static_cast<std::size_t>(layout->count);
  const bool claimsMore = count > layout->bitsCarried();
  if (claimsMore) ReportCorrupt(key);
  // A count of 60 followed by a single byte of bits is logged once, keeps 8 elements and gets 52
  // defaults.
  return FillUp(BoolElements(*layout, std::min(count, layout->bitsCarried())), claimsMore, key, fallback, size);
}

std::vector<int> StoredArrays::ReadIntArrayAtLeast(const platform::KeyValueStore& store, std::string_view key,
                                                   int fallback, int size) {
  if (!store.HasKey(key)) return std::vector<int>(static_cast<std::size_t>(size), fallback);
  auto values = DecodeIntArray(store.GetString(key), key);
  // Moving the list out leaves the optional engaged, so !values still tells whether decoding
  // failed, in whichever order the arguments are evaluated.
  return FillUp(values ? std::move(*values) : std::vector<int>(), !values, key, fallback, size);
}

std::string StoredArrays::EncodeBoolArray(const std::vector<bool>& values) {
  // Rounded up to whole bytes: 60 values take 8, or 13 with the header. They start at zero, so
  // only the true values need a bit set.
  std::vector<std::uint8_t> bytes(kBoolHeader + (values.size() + 7) / 8, 0);
  bytes[0] = kBoolArrayMarker;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (values[i]) bytes[kBoolHeader + i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  }
  PutInt32(bytes, 1, static_cast<std::int32_t>(values.size()));
  return platform::Base64::Encode(bytes);
}

std::string StoredArrays::EncodeIntArray(const std::vector<int>& values) {
  // No count is stored, as the length gives it: 60 values make 241 bytes, and 240 / 4 is 60 again.
  std::vector<std::uint8_t> bytes(1 + 4 * values.size());
  bytes[0] = kIntArrayMarker;
  for (std::size_t i = 0; i < values.size(); ++i) PutInt32(bytes, 1 + 4 * i, values[i]);
  return platform::Base64::Encode(bytes);
}

std::optional<std::vector<bool>> StoredArrays::DecodeBoolArray(std::string_view text, std::string_view key) {
  const auto layout = CheckBoolLayout(text, key);
  if (!layout) return std::nullopt;
  return BoolElements(*layout, static_cast<std::size_t>(layout->count));
}

std::optional<std::vector<int>> StoredArrays::DecodeIntArray(std::string_view text, std::string_view key) {
  const auto bytes = platform::Base64::Decode(text);
  // Emptiness is ruled out before the subtraction, which would wrap at 0. A lone marker byte
  // passes and decodes to an empty list.
  if (!bytes || bytes->empty() || (bytes->size() - 1) % 4 != 0) {
    ReportCorrupt(key);
    return std::nullopt;
  }
  if ((*bytes)[0] != kIntArrayMarker) {
    platform::Log::Error(std::string(key) + " is not a " + "Int32" + " array");
    return std::nullopt;
  }
  std::vector<int> values((bytes->size() - 1) / 4);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = GetInt32(*bytes, 1 + 4 * i);
  return values;
}

}  // namespace game
