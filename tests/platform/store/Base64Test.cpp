// The stored arrays' Base64: the standard alphabet with "=" padding, and only the one text that
// encodes a byte string is read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <dlfcn.h>
#include <random>
#include <string>
#include <vector>

#include "platform/store/Base64.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using platform::Base64;

TEST(Base64Table, EncodesEachLengthOfTheLastGroup) {
  const struct {
    Bytes bytes;
    const char* text;
  } rows[] = {
      {{}, ""},
      {{0x66}, "Zg=="},
      {{0x66, 0x6F}, "Zm8="},
      {{0x66, 0x6F, 0x6F}, "Zm9v"},
      {{0x66, 0x6F, 0x6F, 0x62}, "Zm9vYg=="},
      {{0x00}, "AA=="},
      {{0x00, 0x00, 0x00}, "AAAA"},
      {{0xFF, 0xFF, 0xFF}, "////"},
      {{0xFB, 0xEF, 0xBE}, "++++"},
      {{0xFF, 0xFF}, "//8="},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Base64::Encode(row.bytes), row.text);
    EXPECT_EQ(Base64::Decode(row.text), row.bytes) << row.text;
  }
}

TEST(Base64Table, RefusesEveryTextThatIsNotTheOneEncoding) {
  const char* rows[] = {
      // cut-off groups: lengths 1 to 3, and 5
      "Z", "Zg", "Zg=", "Zm9vY",
      // padding where it does not belong, too much of it, or too little
      "=", "==", "===", "====", "Z===", "=Zg=", "Zg=v", "Zg==Zg==", "Zm9v====", "Zm8==",
      // characters outside the alphabet: URL-safe Base64, white space, a NUL, a byte above 127
      "Zm-_", "Zm9 ", " Zm9", "Zm9\n", "Zg\r\n", "Z\t9v", "*AAA", "\303\251AA", "Zm9vZg=\n",
      // bits past the last byte set: "Zh==" and "Zm9=" name the same bytes as "Zg==" and "Zm8="
      "Zh==", "Zm9=", "AB==", "AAB=",
  };
  for (const char* text : rows) EXPECT_FALSE(Base64::Decode(text).has_value()) << '"' << text << '"';
  EXPECT_FALSE(Base64::Decode(std::string("Zm\0v", 4)).has_value());
}

TEST(Base64Table, EveryByteStringOfUpToSixtyFourBytesComesBackWhole) {
  std::mt19937 random(7);
  for (std::size_t length = 0; length <= 64; ++length) {
    Bytes bytes(length);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    const std::string text = Base64::Encode(bytes);
    EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
    EXPECT_EQ(Base64::Decode(text), bytes) << length;
  }
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

// Base64 is ours: the game does not load a crypto library for it.
TEST(Base64Table, NoCryptoLibraryIsLoaded) {
  EXPECT_EQ(dlopen("libnettle.so.8", RTLD_NOLOAD | RTLD_LAZY), nullptr);
}

}  // namespace
