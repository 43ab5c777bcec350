/*
 * Holds memory requests against what the machine has free and checks how a refusal reports itself.
 * The refusal test sizes its request from a live reading, so its numbers differ from run to run.
 * The wording tests build their exceptions from fixed sizes and need no real shortage.
 */
#include "common/memory_budget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "common/text_file.h"
#include "support/capture.h"

namespace tessaline {
namespace {

using testing::thrownBy;

constexpr std::uint64_t MIB = 1024 * 1024;

TEST(MemoryBudget, SizesInMebibytesWithOneDecimal) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.0 MiB"},
      {MIB, "1.0 MiB"},
      {MIB + MIB / 2, "1.5 MiB"},
      {MIB / 10, "0.1 MiB"},
      {3 * 1024 * MIB, "3072.0 MiB"},
  };
  // The tenth is rounded, not cut off: MIB / 10 is 104857 bytes, just under 0.1 MiB.
  for (const Case& c : cases) EXPECT_EQ(describeBytes(c.bytes), c.text) << c.bytes;
}

TEST(MemoryBudget, WhatFitsPassesWithoutAWord) {
  EXPECT_NO_THROW(requireMemory(0, false, "nothing"));
  EXPECT_NO_THROW(requireMemory(1024, false, "a kibibyte"));
}

TEST(MemoryBudget, WhatDoesNotFitThrowsItsSizes) {
  const std::uint64_t available = availableMemoryBytes();
  // A quarter more than there is now: other processes free memory between
  // this reading and the one the check makes.
  const std::uint64_t tooMuch = available + available / 4 + 1;
  struct Case {
    const char* name;
    std::uint64_t bytes;
    // When set, bytes carries no meaning: 12 would fit, yet the request must be refused with no
    // needed size.
    bool overflowed;
    std::optional<std::uint64_t> needed;
  } cases[] = {
      {"too large to count", 12, true, std::nullopt},
      {"more than there is", tooMuch, false, tooMuch},
  };
  for (const Case& c : cases) {
    // Skipping from half the range also leaves out readings where tooMuch would wrap around.
    if (!c.overflowed && available > UINT64_MAX / 2) continue;  // no limit known to exceed
    const auto error = thrownBy<MemoryShortage>([&] { requireMemory(c.bytes, c.overflowed, "the test table"); });
    // Stops the test here, since the lines below dereference error.
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->structure(), "the test table") << c.name;
    EXPECT_EQ(error->neededBytes(), c.needed) << c.name;
    if (!c.overflowed) {
      // The exception holds the check's own later reading, so it is compared with the request, not
      // with available.
      EXPECT_LT(error->availableBytes(), c.bytes) << c.name;
    }
  }
}

TEST(MemoryBudget, ShortagesDescribeThemselves) {
  struct Case {
    const char* name;
    MemoryShortage error;
    const char* what;
  } cases[] = {
      {"estimate", MemoryShortage::estimated("the alignment table (12 slots)", 3 * MIB, MIB / 2),
       "the alignment table (12 slots) would need 3.0 MiB, but only 0.5 MiB are available"},
      {"estimate too large to count", MemoryShortage::estimated("the predecessor index", std::nullopt, 2 * MIB),
       "the predecessor index would need more memory than can be counted, but only 2.0 MiB are available"},
      {"failed allocation", MemoryShortage::allocationFailed("the alignment table"),
       "not enough memory for the alignment table"},
  };
  // Compares characters; EXPECT_EQ on two char pointers would compare addresses.
  for (const Case& c : cases) EXPECT_STREQ(c.error.what(), c.what) << c.name;
  EXPECT_STREQ(FileTooLarge("big.txt").what(), "big.txt: not enough memory to read it");
  EXPECT_EQ(FileTooLarge("big.txt").file(), "big.txt");
}

}  // namespace
}  // namespace tessaline
