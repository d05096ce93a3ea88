// Web links: only http and https, handed to the opener as one argument with no shell between.
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/links/Links.h"
#include "support/EngineFixture.h"

namespace {

using platform::Links;

class LinksTest : public testsupport::EngineTest {};

TEST_F(LinksTest, OnlyWebAddressesAreAllowed) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme matches in any letter case, but something must follow it, and a space or line break
  // anywhere refuses the whole address. The leading '-' is refused too; a program could take such
  // an argument for an option.
  for (const Case& c : {Case{"https://example.org/tideclimb", true}, Case{"HTTP://example.org", true},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"ftp://example.org", false}, Case{"https://", false},
                        Case{"https://example.org/a b", false}, Case{"https://example.org/\n--help", false},
                        Case{"-https://example.org", false}, Case{"", false}}) {
    EXPECT_EQ(Links::IsAllowed(c.url), c.allowed) << c.url;
  }
}

TEST_F(LinksTest, ARefusedAddressIsLoggedAndNotOpened) {
  // Compared by count, so addresses opened earlier do not matter.
  const auto before = Links::opened().size();
  EXPECT_FALSE(Links::OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(Links::opened().size(), before);
  ASSERT_FALSE(platform::Log::Captured().empty());
  EXPECT_EQ(platform::Log::Captured().back().level, platform::LogLevel::Warning);
  EXPECT_NE(platform::Log::Captured().back().text.find("'file'"), std::string::npos);
  // Headless runs only log the address.
  EXPECT_TRUE(Links::OpenUrl("https://example.org/"));
  EXPECT_EQ(Links::opened().back(), "https://example.org/");
  // Launch checks the address itself, so calling it directly does not get round the rule; -1
  // stands in place of a process id.
  EXPECT_EQ(Links::Launch("true", "file:///etc/passwd"), -1);
}

TEST_F(LinksTest, ShellCharactersReachTheOpenerAsOneArgument) {
  // The opener records how many arguments it got and the first one.
  const auto record = temp.path() / "args.txt";
  // "$#" is the argument count, so an address split at any point would give a number above 1.
  const auto opener = temp.Write("opener", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + record.string() + "'\n");
  ::chmod(opener.c_str(), 0755);
  const auto marker = temp.path() / "pwned";
  const std::string url = "https://example.org/?q=';touch${IFS}" + marker.string() + ";'$(touch${IFS}" +
                          marker.string() + ")`touch " + marker.string() + "`&x=|ls";
  ASSERT_FALSE(Links::IsAllowed(url)) << "the space makes it invalid";
  // ${IFS} expands to whitespace in a shell, so these commands would run there without a literal
  // space in the address.
  const std::string noSpace = "https://example.org/?q=';touch${IFS}" + marker.string() + ";'$(touch${IFS}" +
                              marker.string() + ")&x=|ls>" + marker.string();
  ASSERT_TRUE(Links::IsAllowed(noSpace));
  const int pid = Links::Launch(opener.string(), noSpace);
  ASSERT_GT(pid, 0);
  int status = 0;
  // Waits for the child to end, since the record is complete only then, and also reaps it.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(record);
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + noSpace);
  // The marker would exist if a shell had run any touch or followed the redirect.
  EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
