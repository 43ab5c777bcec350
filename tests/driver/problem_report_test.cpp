#include "driver/problem_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

#include "common/memory_budget.h"
#include "common/text_file.h"
#include "support/capture.h"

namespace tessaline {
namespace {

using testing::capture;
using testing::Captured;

constexpr std::uint64_t MIB = 1024 * 1024;
const std::string LOWER_THE_LIMITS = "; lower -general, -specific or -num_forms, or use a smaller input.\n";

// Every problem the libraries throw reaches the user as one message on
// standard output, after what the run wrote before, and the run stops with 1.
TEST(ProblemReport, EachProblemIsWordedAsTheToolAlwaysDid) {
  struct Case {
    const char* name;
    std::function<void()> problem;
    std::string output;
  } cases[] = {
      {"memory estimate",
       [] { throw MemoryShortage::estimated("the alignment table (12 slots)", 3 * MIB, MIB / 2); },
       "Error: the alignment table (12 slots) would need 3.0 MiB, but only 0.5 MiB are available" + LOWER_THE_LIMITS},
      {"memory estimate too large to count",
       [] { throw MemoryShortage::estimated("the predecessor index (3 candidates)", std::nullopt, 2 * MIB); },
       "Error: the predecessor index (3 candidates) would need more memory than can be counted, but only 2.0 MiB "
       "are available" +
           LOWER_THE_LIMITS},
      {"failed allocation", [] { throw MemoryShortage::allocationFailed("the alignment table"); },
       "Error: not enough memory for the alignment table" + LOWER_THE_LIMITS},
      {"file too large", [] { throw FileTooLarge("big.txt"); },
       "Error: not enough memory to read the file big.txt\n"},
  };
  for (const Case& c : cases) {
    const Captured run = capture([&] {
      std::cout << "Form 1\n";
      c.problem();
      std::cout << "never written\n";
    });
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, "Form 1\n" + c.output) << c.name;
  }
}

TEST(ProblemReport, ARunWithoutProblemsIsLeftAlone) {
  const Captured run = capture([] { std::cout << "all done\n"; });
  EXPECT_FALSE(run.stopped);
  EXPECT_EQ(run.output, "all done\n");
}

TEST(ProblemReport, OtherExceptionsPassThrough) {
  EXPECT_THROW(capture([] { throw std::invalid_argument("a broken score model"); }), std::invalid_argument);
  EXPECT_THROW(capture([] { throw std::bad_alloc(); }), std::bad_alloc);
}

}  // namespace
}  // namespace tessaline
