/*
 * Checks staircaseScore, which finds the best path through cut masses over a protein's prefix
 * masses. A cut counts when it lies on the path's current diagonal, that is, a prefix mass plus an
 * offset, within the cut's own tolerance. Changing diagonal costs points and is limited in number.
 * The first test builds cuts from stretches of prefix positions, the second places them by hand
 * around the tolerance edges.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "filter/diagonal_score.h"
#include "input/search_inputs.h"
#include "support/fixtures.h"

namespace tessaline::search {
namespace {

using tessaline::testing::boundary;
using tessaline::testing::peakCandidate;

// Cut masses at prefix positions, each on the diagonal given.
struct Stretch {
  // Both ends are included and index the prefix masses, so {1, 8, 0.0} makes eight cuts.
  int first;
  int last;
  double offset;
};

TEST(DiagonalScore, PathsAlongDiagonalsCountTheirCuts) {
  const std::vector<double> P = prefixMassesOf("SAQWEPTVKFRDHMYLNIGC", searchConfig({}));
  struct Case {
    const char* name;
    std::vector<Stretch> stretches;
    std::vector<double> offsets;
    // In row order: the most steps allowed, the cost of a step, and whether a path must start on
    // the first offset. With {1, 1, false}, two stretches of five cuts give 5 + 5 - 1 = 9;
    // returning to the first diagonal takes two steps, 4 + 4 + 4 - 2 = 10.
    StaircaseSettings settings;
    int expected;
  } cases[] = {
      {"one diagonal", {{1, 8, 0.0}}, {0.0}, {3, 1, false}, 8},
      {"cuts off every diagonal", {{1, 8, 0.0}}, {0.5, -3.0}, {3, 1, false}, 0},
      {"a step between two diagonals", {{1, 5, 0.0}, {6, 10, 80.0}}, {0.0, 80.0}, {1, 1, false}, 9},
      {"a step that costs nothing", {{1, 5, 0.0}, {6, 10, 80.0}}, {0.0, 80.0}, {1, 0, false}, 10},
      {"no step allowed", {{1, 5, 0.0}, {6, 11, 80.0}}, {0.0, 80.0}, {0, 1, false}, 6},
      {"back to the first diagonal", {{1, 4, 0.0}, {5, 8, 80.0}, {9, 12, 0.0}}, {80.0, 0.0}, {2, 1, false}, 10},
      {"one step of the two needed: better none",
       {{1, 4, 0.0}, {5, 8, 80.0}, {9, 12, 0.0}},
       {0.0, 80.0},
       {1, 1, false},
       8},
      {"a step worth less than it costs", {{1, 8, 0.0}, {9, 9, 80.0}}, {0.0, 80.0}, {3, 2, false}, 8},
      {"paths start on the first diagonal", {{1, 5, 0.0}, {6, 10, 80.0}}, {80.0, 0.0}, {1, 1, true}, 5},
      {"a shifted start", {{1, 5, -57.02}, {6, 10, 22.0}}, {-57.02, 22.0}, {1, 1, true}, 9},
      {"cuts beyond the protein's ends", {{0, 0, 0.0}, {20, 20, 0.0}, {3, 4, 0.0}}, {0.0}, {3, 1, false}, 2},
  };
  // Shared by the rows, so anything left over from one row would show in the next.
  DiagonalScratch scratch;
  for (const Case& c : cases) {
    std::vector<CutCandidate> cuts;
    for (const Stretch& stretch : c.stretches) {
      for (int p = stretch.first; p <= stretch.last; ++p) cuts.push_back(peakCandidate(P[p] + stretch.offset, 0.01));
    }
    // Stretches need not be listed by mass (the last row puts position 20 before 3), so the cuts
    // are put in ascending order here.
    std::sort(cuts.begin(), cuts.end(),
              [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
    EXPECT_EQ(staircaseScore(P, cuts, c.offsets, c.settings, scratch), c.expected) << c.name;
  }
}

TEST(DiagonalScore, ToleranceBoundariesAndEmptyInputs) {
  const std::vector<double> P = prefixMassesOf("SAQWEPTVKF", searchConfig({}));
  DiagonalScratch scratch;
  // The defaults will do, as a single diagonal leaves no step to take.
  const StaircaseSettings settings;
  struct Case {
    const char* name;
    std::vector<CutCandidate> cuts;
    int expected;
  } cases[] = {
      {"within the tolerance", {peakCandidate(P[2] + 0.009, 0.01), peakCandidate(P[3] - 0.009, 0.01)}, 2},
      {"outside it", {peakCandidate(P[2] + 0.011, 0.01), peakCandidate(P[3] - 0.02, 0.01)}, 0},
      {"each cut its own tolerance", {peakCandidate(P[2] + 0.011, 0.02), peakCandidate(P[3] - 0.02, 0.01)}, 1},
      {"boundaries are not counted", {boundary(0.0, 0.01), boundary(P[4], 0.01), peakCandidate(P[5], 0.01)}, 1},
      {"windows out of order",
       {peakCandidate(P[2], 0.01), peakCandidate(P[3] - 0.5, 1.0), peakCandidate(P[3], 0.01)},
       3},
      {"no cuts", {}, 0},
  };
  // The score counts cuts, not positions: in the out-of-order row two cuts match P[3] and both
  // count, giving 3.
  for (const Case& c : cases) EXPECT_EQ(staircaseScore(P, c.cuts, {0.0}, settings, scratch), c.expected) << c.name;
  // Without offsets there is no diagonal to be on.
  EXPECT_EQ(staircaseScore(P, {peakCandidate(P[2], 0.01)}, {}, settings, scratch), 0);
  // A single residue has only the two end positions, which do not count, so even an exact match at
  // 57.02 scores 0.
  EXPECT_EQ(staircaseScore({0.0, 57.02}, {peakCandidate(57.02, 0.01)}, {0.0}, settings, scratch), 0);
}

}  // namespace
}  // namespace tessaline::search
