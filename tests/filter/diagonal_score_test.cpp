/*
 * Checks staircaseScore, which reads cut masses against a protein's prefix masses on several mass
 * offsets, the diagonals, and gives the best count of cuts along a path, less a cost for each step
 * between diagonals. Hand-worked cases fix the steps, the costs, the start and the window edges.
 * Random spectra are then scored by plainStaircase too, and the two must agree exactly. Each test
 * passes one DiagonalScratch from call to call, so anything left over from an earlier score would
 * show in a later one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "filter/diagonal_score.h"
#include "input/search_inputs.h"
#include "support/fixtures.h"

namespace tessaline::search {
namespace {

using tessaline::testing::boundary;
using tessaline::testing::peakCandidate;

// Cut masses at prefix positions, each on the diagonal given.
struct Stretch {
  // Both ends count: {1, 5} makes five cuts and {6, 10} on another diagonal five more, which with
  // one step of cost 1 score 5 + 5 - 1 = 9.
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
  DiagonalScratch scratch;
  for (const Case& c : cases) {
    std::vector<CutCandidate> cuts;
    for (const Stretch& stretch : c.stretches) {
      for (int p = stretch.first; p <= stretch.last; ++p) cuts.push_back(peakCandidate(P[p] + stretch.offset, 0.01));
    }
    // Stretches need not be listed in order, as with positions 0 and 20 before 3 and 4, so the
    // cuts are sorted by mass before they are scored.
    std::sort(cuts.begin(), cuts.end(),
              [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
    EXPECT_EQ(staircaseScore(P, StaircaseCuts(cuts), c.offsets, c.settings, scratch), c.expected) << c.name;
  }
}

TEST(DiagonalScore, ToleranceBoundariesAndEmptyInputs) {
  const std::vector<double> P = prefixMassesOf("SAQWEPTVKF", searchConfig({}));
  DiagonalScratch scratch;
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
  // In the case of windows out of order the middle window runs from P[3] - 1.5 to P[3] + 0.5 and
  // so ends after the narrower one that follows it; both hold P[3] and both count, which with P[2]
  // makes 3.
  for (const Case& c : cases)
    EXPECT_EQ(staircaseScore(P, StaircaseCuts(c.cuts), {0.0}, settings, scratch), c.expected) << c.name;
  EXPECT_EQ(staircaseScore(P, StaircaseCuts({peakCandidate(P[2], 0.01)}), {}, settings, scratch), 0);
  // A single residue has no position between the protein's two ends, so even an exact match scores
  // 0.
  EXPECT_EQ(staircaseScore({0.0, 57.02}, StaircaseCuts({peakCandidate(57.02, 0.01)}), {0.0}, settings, scratch), 0);
}

// The score written plainly: each cut read on each diagonal at the first
// position inside its window; then before each position every level lifted,
// diagonal by diagonal, to the best of the level below less the step cost,
// and each point adding one on every level.
int plainStaircase(const std::vector<double>& prefix, const std::vector<CutCandidate>& cuts,
                   const std::vector<double>& offsets, const StaircaseSettings& settings) {
  std::vector<std::pair<std::size_t, std::size_t>> points;
  for (std::size_t d = 0; d < offsets.size(); ++d) {
    for (const CutCandidate& cut : cuts) {
      const double low = cut.cutMass - cut.tolerance - offsets[d];
      const double high = cut.cutMass + cut.tolerance - offsets[d];
      // Positions 0 and prefix.size() - 1 are the protein's ends and never count: the scan starts
      // at 1, and running out leaves p on the last position, which the test below rejects.
      std::size_t p = 1;
      while (p + 1 < prefix.size() && prefix[p] < low) ++p;
      if (p + 1 < prefix.size() && prefix[p] <= high) points.push_back({p, d});
    }
  }
  // Sorted by position, the points let each level be lifted once per position; two cuts on one
  // point stay two entries, and each adds one.
  std::sort(points.begin(), points.end());
  const auto K = static_cast<std::size_t>(settings.maxSteps);
  // Level k holds, for each diagonal, the score of paths with no more than k steps. With fromFirst
  // the large negative value marks diagonals not reached yet, too low for the few cuts here to
  // bring up to 0.
  std::vector<std::vector<int>> best(K + 1, std::vector<int>(offsets.size(), settings.fromFirst ? -1000000 : 0));
  if (settings.fromFirst) best[0][0] = 0;
  std::size_t position = 0;
  for (const auto& [at, d] : points) {
    if (at != position) {
      // Going down from K, each level reads the one below as it stood before this position; going
      // up would let a path take several steps at once.
      for (std::size_t k = K; k >= 1; --k) {
        // With 5 cuts on the first diagonal and a cost of 1, level 1 lifts the second diagonal
        // from 0 to 4, and five more cuts there bring it to 9.
        const int stepped = *std::max_element(best[k - 1].begin(), best[k - 1].end()) - settings.stepCost;
        for (int& value : best[k]) value = std::max(value, stepped);
      }
      position = at;
    }
    for (std::size_t k = 0; k <= K; ++k) ++best[k][d];
  }
  int score = 0;
  for (const std::vector<int>& level : best) score = std::max(score, *std::max_element(level.begin(), level.end()));
  return score;
}

TEST(DiagonalScore, RandomSpectraScoreAsThePlainDynamicProgramme) {
  const std::vector<double> P = prefixMassesOf("SAQWEPTVKFRDHMYLNIGCSAQWEPTVKF", searchConfig({}));
  const std::vector<double> offsets = {0.0, -131.04, 42.01, 80.0, 160.5, -17.03};
  std::mt19937 random(20270103);
  DiagonalScratch scratch;
  for (int trial = 0; trial < 300; ++trial) {
    // Cuts on random diagonals at random positions, some twice; some fall on
    // other diagonals' positions too.
    std::vector<CutCandidate> cuts;
    const int count = static_cast<int>(random() % 25);
    for (int i = 0; i < count; ++i) {
      const std::size_t at = 1 + random() % (P.size() - 2);
      // Now and then a window wider than a residue: read at its first
      // position only.
      const double tolerance = random() % 8 == 0 ? 150.0 : 0.01;
      cuts.push_back(peakCandidate(P[at] + offsets[random() % offsets.size()], tolerance));
    }
    std::sort(cuts.begin(), cuts.end(),
              [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
    // Up to 3 steps, at a cost of 0 to 2 each, starting on any diagonal or only on the first.
    const StaircaseSettings settings{static_cast<int>(random() % 4), static_cast<int>(random() % 3),
                                     random() % 2 == 0};
    ASSERT_EQ(staircaseScore(P, StaircaseCuts(cuts), offsets, settings, scratch), plainStaircase(P, cuts, offsets, settings))
        << "trial " << trial;
  }
}

}  // namespace
}  // namespace tessaline::search
