// The stored array encoding: the exact bytes and text of each layout, round trips, and the
// readers' checks in their order with their messages.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/store/Base64.h"
#include "platform/store/KeyValueStore.h"
#include "save/StoredArrays.h"
#include "support/EngineFixture.h"

namespace {

using game::StoredArrays;
using platform::KeyValueStore;

// Throws when the text is not Base64, so a malformed encoding fails the test at once.
std::vector<std::uint8_t> Bytes(const std::string& text) { return platform::Base64::Decode(text).value(); }

template <class T>
std::vector<T> With(std::vector<T> v, std::initializer_list<std::pair<int, T>> changes) {
  for (const auto& [i, value] : changes) v[static_cast<std::size_t>(i)] = value;
  return v;
}

// Each call empties the log, so the tests below can check one read at a time and find only the
// messages of that read.
std::vector<std::string> ErrorLines() {
  std::vector<std::string> out;
  for (const auto& e : platform::Log::TakeCaptured()) {
    if (e.level == platform::LogLevel::Error) out.push_back(e.text);
  }
  return out;
}

class StoredArraysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Log::SetEcho(false);
    platform::Log::ClearCaptured();
  }
  testsupport::TempDir temp;
  // Declared after temp because it opens its file in that folder. Members are destroyed in reverse
  // order, so the store also goes before the folder does. It is built before SetUp runs, so
  // anything logged while opening it is cleared there.
  KeyValueStore store{temp.path()};
};

struct BoolExample {
  std::vector<bool> values;
  std::vector<std::uint8_t> bytes;
  std::string text;
};

// The layout is a tag byte 0x02, a four-byte count with the lowest byte first, then one bit per
// value starting from the lowest bit. True, false, true sets bits 0 and 2, which is 0x05. The 29
// skins need four bit bytes, and an empty array still carries its count.
TEST_F(StoredArraysTest, BoolArraysByteForByte) {
  std::vector<bool> skins(29, false);
  skins[0] = true;
  const BoolExample examples[] = {
      {{true, false, true}, {0x02, 0x03, 0, 0, 0, 0x05}, "AgMAAAAF"},
      {skins, {0x02, 0x1D, 0, 0, 0, 0x01, 0, 0, 0}, "Ah0AAAABAAAA"},
      {{}, {0x02, 0, 0, 0, 0}, "AgAAAAA="},
  };
  for (const auto& e : examples) {
    const std::string text = StoredArrays::EncodeBoolArray(e.values);
    EXPECT_EQ(text, e.text);
    EXPECT_EQ(Bytes(text), e.bytes);
  }
  // 60 bits round up to 8 bytes, and with tag and count that is 13. Base64 turns each started
  // group of three bytes into four characters: five groups, 20 characters.
  EXPECT_EQ(Bytes(StoredArrays::EncodeBoolArray(std::vector<bool>(60, true))).size(), 13u);
  EXPECT_EQ(StoredArrays::EncodeBoolArray(std::vector<bool>(60, true)).size(), 20u);
}

// The layout is a tag byte 0x01 and four bytes per value, lowest first, with no count: the length
// follows from the size. 999 is 0x03E7 and is stored as E7 03 00 00. An empty array is the tag
// alone.
TEST_F(StoredArraysTest, IntArraysByteForByte) {
  const struct {
    std::vector<int> values;
    std::vector<std::uint8_t> bytes;
    std::string text;
  } examples[] = {
      {{1, 999}, {0x01, 0x01, 0, 0, 0, 0xE7, 0x03, 0, 0}, "AQEAAADnAwAA"},
      {{}, {0x01}, "AQ=="},
      {{-1}, {0x01, 0xFF, 0xFF, 0xFF, 0xFF}, "Af////8="},
  };
  for (const auto& e : examples) {
    const std::string text = StoredArrays::EncodeIntArray(e.values);
    EXPECT_EQ(text, e.text);
    EXPECT_EQ(Bytes(text), e.bytes);
  }
  // 1 + 60 * 4 = 241 bytes, which fill 81 groups of three and so give 324 characters.
  EXPECT_EQ(Bytes(StoredArrays::EncodeIntArray(std::vector<int>(60, 999))).size(), 241u);
  EXPECT_EQ(StoredArrays::EncodeIntArray(std::vector<int>(60, 999)).size(), 324u);
}

TEST_F(StoredArraysTest, RoundTripsThroughTheFileAtEveryLength) {
  // The lengths 7, 8 and 9 lie around the point where the bits need a second byte.
  for (const int n : {0, 1, 7, 8, 9, 60}) {
    std::vector<bool> bools(static_cast<std::size_t>(n));
    std::vector<int> ints(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      bools[i] = (i * 7 + n) % 3 == 0;
      // The signs alternate and the values grow large, down to -59000237 at the last of 60, so
      // that the higher bytes and the sign are tested too.
      ints[i] = (i % 2 ? -1 : 1) * (i * 1000003 + n);
    }
    const std::string key = std::to_string(n);
    StoredArrays::WriteBoolArray(store, "B" + key, bools);
    StoredArrays::WriteIntArray(store, "I" + key, ints);
  }
  ASSERT_TRUE(store.Save());
  // A second store on the same folder, so the arrays are read from the file and not from the first
  // store's memory.
  KeyValueStore again(temp.path());
  for (const int n : {0, 1, 7, 8, 9, 60}) {
    const std::string key = std::to_string(n);
    EXPECT_EQ(StoredArrays::ReadBoolArray(again, "B" + key, true, 3),
              StoredArrays::DecodeBoolArray(store.GetString("B" + key), "B").value());
    // A stored array keeps its own length, even 0. The fallback length of 3 applies only when the
    // key is missing.
    EXPECT_EQ(StoredArrays::ReadBoolArray(again, "B" + key, true, 3).size(), static_cast<std::size_t>(n));
    const auto ints = StoredArrays::ReadIntArray(again, "I" + key, 5, 3);
    ASSERT_EQ(ints.size(), static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) EXPECT_EQ(ints[i], (i % 2 ? -1 : 1) * (i * 1000003 + n)) << n << " " << i;
  }
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(StoredArraysTest, MissingKeysGiveTheFallbackQuietly) {
  EXPECT_EQ(StoredArrays::ReadBoolArray(store, "None", true, 4), std::vector<bool>(4, true));
  EXPECT_EQ(StoredArrays::ReadIntArray(store, "None", 999, 3), std::vector<int>(3, 999));
  EXPECT_TRUE(StoredArrays::ReadBool(store, "None", true));
  EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(StoredArraysTest, BoolsAreIntegersAndOnlyOneIsTrue) {
  StoredArrays::WriteBool(store, "Yes", true);
  StoredArrays::WriteBool(store, "No", false);
  EXPECT_EQ(store.GetInt("Yes"), 1);
  EXPECT_EQ(store.GetInt("No"), 0);
  store.SetInt("Two", 2);
  EXPECT_TRUE(StoredArrays::ReadBool(store, "Yes", false));
  EXPECT_FALSE(StoredArrays::ReadBool(store, "No", true));
  // The key exists, so the fallback of true does not apply, and a stored 2 is not 1.
  EXPECT_FALSE(StoredArrays::ReadBool(store, "Two", true));
}

TEST_F(StoredArraysTest, ACountBeyondTheBitBytesReadsFalse) {
  // Count 20, one bit byte holding elements 0 and 3.
  store.SetString("Short", platform::Base64::Encode(std::vector<std::uint8_t>{0x02, 20, 0, 0, 0, 0x09}));
  // The one bit byte covers elements 0 to 7. Elements 8 to 19 have no bits and read as false, not
  // as the fallback true, and the length stays at the stored 20.
  std::vector<bool> expected(20, false);
  expected[0] = expected[3] = true;
  EXPECT_EQ(StoredArrays::ReadBoolArray(store, "Short", true, 60), expected);
  EXPECT_TRUE(ErrorLines().empty());
}

struct BadArray {
  const char* name;
  std::string text;
  bool asBool;
  std::string error;
};

TEST_F(StoredArraysTest, ChecksRunInOrderWithTheirMessages) {
  const std::string boolArray3 = StoredArrays::EncodeBoolArray({true, false, true});  // 6 bytes
  const std::string boolArray24 = StoredArrays::EncodeBoolArray(std::vector<bool>(24, true));  // 8 bytes
  const std::string negative = platform::Base64::Encode(std::vector<std::uint8_t>{0x02, 0xFF, 0xFF, 0xFF, 0xFF, 1});
  // The length is checked before the tag. Two integers make 9 bytes, enough for a tag and a count,
  // so the bool reader gets as far as the wrong tag. The empty integer array is 1 byte and is
  // already corrupt by its length. The integer reader wants 1 + 4k bytes: the 9-byte bool text
  // passes and fails on its tag, while those of 6 and 8 bytes fail on length.
  const BadArray cases[] = {
      {"int array as bools", StoredArrays::EncodeIntArray({1, 2}), true, "K is not a boolean array"},
      {"empty int array as bools", "AQ==", true, "Corrupt preference file for K"},
      {"bool array as ints, length 1+4k", "AgMAAAAFAAAA", false, "K is not a Int32 array"},
      {"bool array as ints, other length", boolArray3, false, "Corrupt preference file for K"},
      {"bool array of 24 as ints", boolArray24, false, "Corrupt preference file for K"},
      {"too short for a count", "AgMA", true, "Corrupt preference file for K"},
      {"empty text as ints", "", false, "Corrupt preference file for K"},
      {"not Base64, bools", "Ag**AAAF", true, "Corrupt preference file for K"},
      {"not Base64, ints", "AQEAAADnAwA", false, "Corrupt preference file for K"},
      {"Base64 padded past its last group", "AgMAAAAFA===", true, "Corrupt preference file for K"},
      {"negative count", negative, true, "Corrupt preference file for K"},
  };
  for (const auto& c : cases) {
    store.SetString("K", c.text);
    // A damaged entry gives an empty array, not 60 fallback values, so a caller can tell it from a
    // missing key.
    const std::size_t size = c.asBool ? StoredArrays::ReadBoolArray(store, "K", true, 60).size()
                                      : StoredArrays::ReadIntArray(store, "K", 7, 60).size();
    EXPECT_EQ(size, 0u) << c.name;
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{c.error}) << c.name;
    EXPECT_EQ(store.GetString("K"), c.text) << "the store is not changed: " << c.name;
  }
}

TEST_F(StoredArraysTest, AtLeastReadersFillUpWhatIsShortOrCorrupt) {
  StoredArrays::WriteIntArray(store, "Short", {2, 1, 2});
  std::vector<int> expected(60, 999);
  expected[0] = 2, expected[1] = 1, expected[2] = 2;
  // The three stored values stay in front and the other 57 become 999. Being too short is reported
  // with the same message as damage.
  EXPECT_EQ(StoredArrays::ReadIntArrayAtLeast(store, "Short", 999, 60), expected);
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for Short"});

  // One entry short of the length is short: filled up and said. The full length is not.
  StoredArrays::WriteIntArray(store, "OneShort", std::vector<int>(59, 7));
  EXPECT_EQ(StoredArrays::ReadIntArrayAtLeast(store, "OneShort", 999, 60), With(std::vector<int>(60, 7), {{59, 999}}));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for OneShort"});
  StoredArrays::WriteBoolArray(store, "SkinsOneShort", std::vector<bool>(28, true));
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "SkinsOneShort", false, 29),
            With(std::vector<bool>(29, true), {{28, false}}));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for SkinsOneShort"});
  StoredArrays::WriteIntArray(store, "Full", std::vector<int>(60, 7));
  EXPECT_EQ(StoredArrays::ReadIntArrayAtLeast(store, "Full", 999, 60), std::vector<int>(60, 7));
  EXPECT_TRUE(ErrorLines().empty());

  // Three characters are not a whole Base64 group. The read gives nothing, and the list is filled
  // up from the first element.
  store.SetString("Bad", "AQ=");
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "Bad", false, 29), std::vector<bool>(29, false));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for Bad"});

  // An empty integer array is one byte, too short to hold a bool array's count, so the message is
  // about corruption and not about the wrong type.
  StoredArrays::WriteIntArray(store, "Wrong", {});
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "Wrong", true, 3), std::vector<bool>(3, true));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for Wrong"});

  // A failed check says what failed, and only that.
  StoredArrays::WriteIntArray(store, "IntsAsBools", {1, 2});
  // The result is filled up here as well, but the failed tag check has already been reported and
  // no second message about the length follows.
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "IntsAsBools", true, 3), std::vector<bool>(3, true));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"IntsAsBools is not a boolean array"});

  // A count beyond the bit bytes: once short of the record's length, once two billion.
  store.SetString("Claims20", platform::Base64::Encode(std::vector<std::uint8_t>{0x02, 20, 0, 0, 0, 0x09}));
  // The plain reader accepts this same text without a word. Here the 20 claimed entries fall short
  // of 60, so the list is filled up with false and reported.
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "Claims20", false, 60),
            With(std::vector<bool>(60, false), {{0, true}, {3, true}}));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for Claims20"});
  // The count bytes FF FF FF 7F are 2147483647, the largest int, with only 8 bit bytes behind
  // them.
  std::vector<std::uint8_t> huge{0x02, 0xFF, 0xFF, 0xFF, 0x7F};
  huge.resize(huge.size() + 8, 0xFF);
  store.SetString("ClaimsTwoBillion", platform::Base64::Encode(huge));
  // The list is cut to the 64 bits that are present, so a false count cannot demand a list of two
  // billion. 64 is more than the 60 asked for, so nothing is filled up, yet the count is still
  // reported.
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "ClaimsTwoBillion", false, 60), std::vector<bool>(64, true));
  EXPECT_EQ(ErrorLines(), std::vector<std::string>{"Corrupt preference file for ClaimsTwoBillion"});

  StoredArrays::WriteBoolArray(store, "Long", std::vector<bool>(70, true));
  // The length asked for is a minimum: 70 stored entries all come back, with no message.
  EXPECT_EQ(StoredArrays::ReadBoolArrayAtLeast(store, "Long", false, 60), std::vector<bool>(70, true));
  EXPECT_TRUE(ErrorLines().empty());
}

}  // namespace
