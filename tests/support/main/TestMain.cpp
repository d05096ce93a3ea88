// The main of every test program. A run in which some test skipped and none failed ends with the
// exit status CTest is told means "skipped", so that a skip shows as one instead of as a pass;
// a failure is still a failure, whatever skipped beside it.
#include <gtest/gtest.h>

namespace {
// Also set as SKIP_RETURN_CODE on every test program's CTest entries (cmake/Modules.cmake).
constexpr int kSkipped = 77;
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (RUN_ALL_TESTS() != 0) return 1;
  return testing::UnitTest::GetInstance()->skipped_test_count() > 0 ? kSkipped : 0;
}
