#include "output/summary_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace tessaline::search {
namespace {

std::vector<PtmDefinition> named(std::size_t count) {
  std::vector<PtmDefinition> ptms(count);
  for (std::size_t i = 0; i < count; ++i) ptms[i].name = std::string("M").append(std::to_string(i));
  return ptms;
}

// A PTM file of hundreds of entries keeps the summary line short; settings.txt
// and the report name them all.
TEST(PtmNames, PastTheLimitTheRestAreCounted) {
  const struct {
    std::size_t count;
    std::size_t maxNames;
    std::string text;
  } cases[] = {
      {0, 2, ""},
      {1, 2, "M0"},
      {2, 2, "M0, M1"},
      {3, 2, "M0, M1 and 1 more"},
      {300, 2, "M0, M1 and 298 more"},
      {3, SIZE_MAX, "M0, M1, M2"},
  };
  for (const auto& c : cases) EXPECT_EQ(ptmNames(named(c.count), c.maxNames), c.text) << c.count << " " << c.maxNames;
}

}  // namespace
}  // namespace tessaline::search
