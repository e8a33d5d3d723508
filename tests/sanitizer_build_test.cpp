// The sanitizer builds must stop at a finding, not print it and carry on.
#include <gtest/gtest.h>

#include <climits>

#if defined(GRANUL_UBSAN)
namespace {
int add(volatile int a, volatile int b) { return a + b; }
}  // namespace

TEST(SanitizerBuild, UndefinedBehaviourStopsTheProgram) {
  EXPECT_DEATH(
      {
        volatile int r = add(INT_MAX, 1);
        (void)r;
      },
      "signed integer overflow");
}
#endif
