// The main of every test program. A run in which some test skipped and none failed ends with the
// exit status CTest is told means "skipped", so that a skip shows as one instead of as a pass;
// a failure is still a failure, whatever skipped beside it.
#include <gtest/gtest.h>

#include "platform/core/AppFolders.h"

namespace {
// Also set as SKIP_RETURN_CODE on every test program's CTest entries (cmake/Modules.cmake).
constexpr int kSkipped = 77;
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The test programs live in the build tree's tests/, with no assets beside them: engines made
  // without a folder of their own read the assets as written.
  platform::SetDefaultAssetsDir(TC_ASSETS_DIR);
  if (RUN_ALL_TESTS() != 0) return 1;
  return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkipped : 0;
}
