// Web links: only http and https, handed to the opener as one argument with no shell between.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/links/Links.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"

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
  const auto before = Links::opened().size();
  EXPECT_FALSE(Links::OpenUrl("file:///etc/passwd"));
  EXPECT_EQ(Links::opened().size(), before);
  ASSERT_FALSE(platform::Log::Captured().empty());
  EXPECT_EQ(platform::Log::Captured().back().level, platform::LogLevel::Warning);
  EXPECT_NE(platform::Log::Captured().back().text.find("'file'"), std::string::npos);
  // Headless runs only log the address.
  EXPECT_TRUE(Links::OpenUrl("https://example.org/"));
  EXPECT_EQ(Links::opened().back(), "https://example.org/");
}

// What the opener the game starts got: the count of its arguments and the first, as it wrote
// them to `fifo`; empty when it did not write within ten seconds.
std::string ReadFromOpener(const std::filesystem::path& fifo, int fd) {
  std::string got;
  for (int i = 0; i < 1000; ++i) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0) break;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    got.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  std::filesystem::remove(fifo);
  return got;
}

TEST_F(LinksTest, ShellCharactersReachTheSystemsOpenerAsOneArgument) {
  // The system's opener is found on the PATH: this one tells how many arguments it got and the
  // first one, through a pipe, so the test waits for it without sleeping.
  const auto fifo = temp.path() / "args";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const auto opener = temp.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n%s' \"$#\" \"$1\" > '" + fifo.string() + "'\n");
  ::chmod(opener.c_str(), 0755);
  testsupport::ScopedEnv path("PATH", opener.parent_path().string() + ":" + std::getenv("PATH"));
  const auto marker = temp.path() / "pwned";
  const std::string url = "https://example.org/?q=';touch${IFS}" + marker.string() + ";'$(touch${IFS}" +
                          marker.string() + ")`touch " + marker.string() + "`&x=|ls";
  ASSERT_FALSE(Links::IsAllowed(url)) << "the space makes it invalid";
  const std::string noSpace = "https://example.org/?q=';touch${IFS}" + marker.string() + ";'$(touch${IFS}" +
                              marker.string() + ")&x=|ls>" + marker.string();
  ASSERT_TRUE(Links::IsAllowed(noSpace));
  platform::EngineConfig windowed;
  windowed.headless = false;
  platform::Engine game(windowed);
  ASSERT_TRUE(Links::OpenUrl(noSpace));
  EXPECT_EQ(ReadFromOpener(fifo, fd), "1\n" + noSpace);
  EXPECT_FALSE(std::filesystem::exists(marker));
  // The opener is no child of the game's: none is left to reap.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
