#include "localization/placements.h"

#include <gtest/gtest.h>

#include <vector>

namespace tessaline::search {
namespace {

TEST(Placements, EveryWayToPutTheUnitsOnDistinctResidues) {
  struct Case {
    const char* name;
    std::vector<UnitKind> kinds;
    std::vector<Placement> expected;
  } cases[] = {
      {"one allowed residue", {{{7}, 1}}, {{7}}},
      {"one unit, three residues", {{{2, 4, 6}, 1}}, {{2}, {4}, {6}}},
      // Units of one kind are told apart only by where they sit.
      {"two of one kind", {{{2, 4, 6}, 2}}, {{2, 4}, {2, 6}, {4, 6}}},
      // Two kinds never share a residue.
      {"two kinds on shared residues", {{{3, 5}, 1}, {{3, 5}, 1}}, {{3, 5}, {5, 3}}},
      {"more units than residues", {{{3}, 2}}, {}},
  };
  for (const Case& c : cases) {
    const auto placements = placementsOf(c.kinds);
    ASSERT_TRUE(placements.has_value()) << c.name;
    EXPECT_EQ(*placements, c.expected) << c.name;
  }
}

TEST(Placements, TooManyAreCountedNotListed) {
  std::vector<int> residues;
  for (int r = 1; r <= 200; ++r) residues.push_back(r);
  // 200 choose 2 = 19,900 placements, above the bound; 200 alone are below it.
  EXPECT_FALSE(placementsOf({{residues, 2}}).has_value());
  EXPECT_EQ(placementBound({{residues, 2}}), MAX_PLACEMENTS + 1);
  EXPECT_EQ(placementsOf({{residues, 1}})->size(), 200u);
  EXPECT_EQ(placementBound({{residues, 1}, {{1, 2, 3}, 1}}), 600u);
}

}  // namespace
}  // namespace tessaline::search
