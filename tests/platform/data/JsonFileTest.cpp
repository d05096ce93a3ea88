// Data files as text: how deep arrays and objects may nest, how large a file may be, and the
// place a malformed file names.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/data/DataError.h"
#include "platform/data/JsonFile.h"
#include "support/EngineFixture.h"

namespace {

std::string ErrorOf(const std::string& text) {
  try {
    platform::ParseJsonText(text, "nest.json");
  } catch (const platform::DataError& e) {
    return e.what();
  }
  return "";
}

std::string Arrays(int levels, const std::string& inside = "1") {
  return std::string(levels, '[') + inside + std::string(levels, ']');
}

// 600 levels are read, 601 are not; brackets inside strings are text, whatever escapes come
// before them, and the message says where the level too many opens.
TEST(JsonFile, NestingPastSixHundredLevelsIsRefusedWhereItOpens) {
  const std::string brackets = std::string(700, '[') + std::string(700, '{');
  const struct {
    const char* what;
    std::string text;
    const char* error;  // a part of the message, or none when it is read
  } cases[] = {
      {"600 arrays", Arrays(600), nullptr},
      {"601 arrays", Arrays(601), "nest.json: arrays and objects nested deeper than 600 levels at line 1, column 601"},
      {"objects and arrays together", R"({"a": )" + Arrays(599) + "}", nullptr},
      {"one level more, on a later line", "\n\n  {\"a\": " + Arrays(600) + "}",
       "nested deeper than 600 levels at line 3, column 608"},
      {"brackets in a string", "[\"" + brackets + "\"]", nullptr},
      {"brackets after an escaped quote", "[\"\\\"" + brackets + "\"]", nullptr},
      {"an escaped backslash ends before the quote", "[\"\\\\\", " + Arrays(600) + "]",
       "nested deeper than 600 levels at line 1, column 607"},
      {"a syntax error keeps its place", "{\"a\": [1, 2,\n  ]}", "nest.json: malformed JSON: parse error at line 2, column 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf(c.text);
    if (!c.error) {
      EXPECT_EQ(error, "");
      continue;
    }
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// A file of up to 16 MB is read; one byte more is refused before it is read, with its size.
TEST(JsonFile, AFileLargerThanSixteenMegabytesIsRefusedUnread) {
  testsupport::TempDir temp;
  const auto padded = [&](std::size_t bytes) {
    const std::string body = R"({"objects": []})";
    return temp.Write("big.json", body + std::string(bytes - body.size(), ' '));
  };
  EXPECT_EQ(platform::ReadJsonFile(padded(16u << 20))["objects"], nlohmann::json::array());
  try {
    platform::ReadJsonFile(padded((16u << 20) + 1));
    FAIL() << "a file past the limit was read";
  } catch (const platform::DataError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("big.json: 16777217 bytes is larger than a data file may be (16 MB)"), std::string::npos)
        << what;
  }
}

}  // namespace
