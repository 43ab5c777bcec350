#include "match/search_run.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstddef>

namespace tessaline::search {
namespace {

TEST(RunOnThreads, RunsTheWorkOnEveryThreadAsked) {
  for (const unsigned wanted : {0u, 1u, 2u, 7u}) {
    std::atomic<unsigned> runs{0};
    const unsigned ran = runOnThreads(wanted, [&] { ++runs; });
    EXPECT_EQ(ran, wanted == 0 ? 1u : wanted);
    EXPECT_EQ(runs, ran);
  }
}

// Threads whose stacks the system cannot give (a memory limit, too many
// threads) are not started; the work runs on those that are, never aborts.
TEST(RunOnThreads, ThreadsTheSystemCannotStartAreDoneWithout) {
  pthread_attr_t saved;
  ASSERT_EQ(::pthread_getattr_default_np(&saved), 0);
  pthread_attr_t huge;
  ::pthread_attr_init(&huge);
  ::pthread_attr_setstacksize(&huge, std::size_t{1} << 46);  // 64 TiB a stack: few if any fit
  ASSERT_EQ(::pthread_setattr_default_np(&huge), 0);
  std::atomic<unsigned> runs{0};
  const unsigned ran = runOnThreads(1000, [&] { ++runs; });
  ::pthread_setattr_default_np(&saved);
  ::pthread_attr_destroy(&huge);
  ::pthread_attr_destroy(&saved);
  EXPECT_GE(ran, 1u);
  EXPECT_LT(ran, 1000u);
  EXPECT_EQ(runs, ran);
}

}  // namespace
}  // namespace tessaline::search
