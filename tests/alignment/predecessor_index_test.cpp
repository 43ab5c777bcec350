#include "alignment/predecessor_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "alignment/combination_sweep.h"
#include "support/fixtures.h"

namespace tessaline {
namespace {

using testing::boundary;
using testing::peakCandidate;

constexpr double V = 99.06841;
constexpr double A = 71.03711;

PtmCombination combination(double mass) {
  PtmCombination result;
  result.mass = mass;
  result.numPtms = 1;
  return result;
}

std::vector<PtmCombination> withSentinels(std::vector<PtmCombination> real) {
  std::vector<PtmCombination> all = {combination(LOW_SENTINEL_MASS)};
  all.insert(all.end(), real.begin(), real.end());
  all.push_back(combination(HIGH_SENTINEL_MASS));
  return all;
}

// The predecessor of node (c, p) on the diagonal of combination h, as the fill
// reads it from the sweep, with every start allowed for every combination.
NodeRef sweepPredecessor(const PredecessorIndex& index, int c, int p, int h) {
  const std::size_t positions = index.numPositions();
  std::vector<std::vector<std::int32_t>> startLimit(index.numCombinations(),
                                                    std::vector<std::int32_t>(positions, -1));
  for (std::size_t combination = 1; combination + 1 < startLimit.size(); ++combination) {
    for (std::size_t q = 1; q < positions; ++q) startLimit[combination][q] = static_cast<std::int32_t>(q) - 1;
  }
  CombinationSweep sweep(index, startLimit, 1 << 20);
  std::vector<std::vector<RowPredecessor>> links(positions);
  sweep.row(c, links);
  for (const RowPredecessor& link : links[p]) {
    if (link.combinationIdx == h) return link.node;
  }
  return {};
}

TEST(PredecessorIndex, NearestEarlierNodeOnTheDiagonal) {
  const std::vector<CutCandidate> candidates = {boundary(0.0, 0.01), peakCandidate(V, 0.01),
                                                peakCandidate(V + A, 0.01)};
  const std::vector<double> prefix = {0.0, V, V + A};
  PredecessorIndex index;
  index.build(candidates, prefix, {});
  EXPECT_EQ(index.zeroShift(1, 1), (NodeRef{0, 0}));
  EXPECT_EQ(index.zeroShift(2, 2), (NodeRef{1, 1}));  // (0, 0) is on the diagonal too, but earlier
  // Nodes at candidate 0 or position 0 never have a predecessor.
  for (int p = 0; p < 3; ++p) EXPECT_FALSE(index.zeroShift(0, p).exists()) << p;
  for (int c = 0; c < 3; ++c) EXPECT_FALSE(index.zeroShift(c, 0).exists()) << c;
  // (2, 1): offset A lies on no earlier node's diagonal.
  EXPECT_FALSE(index.zeroShift(2, 1).exists());
  EXPECT_EQ(index.numCombinations(), 0u);
}

TEST(PredecessorIndex, OnlyLaterCandidatesOrPositionsInTheWindowGiveNone) {
  // Node (1, 1) shares its diagonal only with (2, 2), a later candidate.
  const std::vector<CutCandidate> candidates = {boundary(0.0, 0.01), peakCandidate(50.0, 0.01),
                                                peakCandidate(50.0 + A, 0.01)};
  const std::vector<double> prefix = {0.0, V, V + A};
  PredecessorIndex index;
  index.build(candidates, prefix, {});
  EXPECT_FALSE(index.zeroShift(1, 1).exists());
  EXPECT_EQ(index.zeroShift(2, 2), (NodeRef{1, 1}));
}

TEST(PredecessorIndex, NodesNoPathReachesArePassedOverWhenAsked) {
  // Candidate 1 cuts at 0.0004: node (1, 0) lies on the origin's diagonal with
  // a higher candidate index, but no path reaches a node at position 0.
  const std::vector<CutCandidate> candidates = {boundary(0.0, 0.01), peakCandidate(0.0004, 0.01),
                                                peakCandidate(V, 0.01), boundary(V + A, 0.01)};
  const std::vector<double> prefix = {0.0, V, V + A};
  for (const auto& [onlyFillable, expected] : {std::pair{false, NodeRef{1, 0}}, std::pair{true, NodeRef{0, 0}}}) {
    PredecessorIndex index;
    index.linkOnlyFillableNodes = onlyFillable;
    index.build(candidates, prefix, {});
    EXPECT_EQ(index.zeroShift(2, 1), expected) << onlyFillable;
  }
}

TEST(PredecessorIndex, WindowBelongsToTheLaterNodesTolerance) {
  // Node (1, 1) is 0.05 off the origin's diagonal: found with its own tolerance
  // of 0.06, missed with 0.04, whatever the origin's tolerance.
  const std::vector<double> prefix = {0.0, V};
  for (const auto& [tolerance, found] : {std::pair{0.06, true}, std::pair{0.04, false}}) {
    const std::vector<CutCandidate> candidates = {boundary(0.0, 1.0), peakCandidate(V + 0.05, tolerance),
                                                  boundary(200.0, 0.01)};
    PredecessorIndex index;
    index.build(candidates, prefix, {});
    EXPECT_EQ(index.zeroShift(1, 1).exists(), found) << tolerance;
  }
}

TEST(CombinationSweep, CombinationDiagonals) {
  const double phospho = 79.96633;
  const std::vector<CutCandidate> candidates = {boundary(0.0, 0.01), peakCandidate(V + phospho, 0.01),
                                                peakCandidate(V + phospho + A, 0.01)};
  const std::vector<double> prefix = {0.0, V, V + A};
  PredecessorIndex index;
  index.build(candidates, prefix, withSentinels({combination(phospho)}));
  ASSERT_EQ(index.numCombinations(), 3u);
  EXPECT_EQ(sweepPredecessor(index, 1, 1, 1), (NodeRef{0, 0}));
  EXPECT_EQ(sweepPredecessor(index, 2, 2, 1), (NodeRef{0, 0}));
  EXPECT_EQ(index.zeroShift(2, 2), (NodeRef{1, 1}));
  for (int h : {0, 2}) EXPECT_FALSE(sweepPredecessor(index, 2, 2, h).exists()) << h;
}

TEST(CombinationSweep, OnlySentinelsGiveNoLinks) {
  const std::vector<CutCandidate> candidates = {boundary(0.0, 0.01), boundary(V, 0.01)};
  PredecessorIndex index;
  index.build(candidates, {0.0, V}, withSentinels({}));
  ASSERT_EQ(index.numCombinations(), 2u);
  for (int c = 0; c < 2; ++c) {
    for (int p = 0; p < 2; ++p) {
      for (int h = 0; h < 2; ++h) EXPECT_FALSE(sweepPredecessor(index, c, p, h).exists());
    }
  }
}

TEST(CombinationSweep, LightCombinationNeverPicksTheNodeItself) {
  // A combination lighter than the tolerance puts the node's own diagonal in its
  // window: the node itself does not qualify, the earlier node on it does.
  const std::vector<CutCandidate> candidates = {boundary(0.0, 0.01), peakCandidate(V, 0.01),
                                                peakCandidate(V + A, 0.01)};
  const std::vector<double> prefix = {0.0, V, V + A};
  PredecessorIndex index;
  index.build(candidates, prefix, withSentinels({combination(0.001)}));
  EXPECT_EQ(sweepPredecessor(index, 2, 2, 1), (NodeRef{1, 1}));
  EXPECT_EQ(sweepPredecessor(index, 1, 1, 1), (NodeRef{0, 0}));
}

// Every link of every row, as a sweep whose blocks hold blockBytes finds them.
std::vector<std::vector<std::vector<RowPredecessor>>> allLinks(const PredecessorIndex& index, int rows,
                                                               std::uint64_t blockBytes) {
  const std::size_t positions = index.numPositions();
  std::vector<std::vector<std::int32_t>> startLimit(index.numCombinations(),
                                                    std::vector<std::int32_t>(positions, -1));
  for (std::size_t combination = 1; combination + 1 < startLimit.size(); ++combination) {
    for (std::size_t q = 1; q < positions; ++q) startLimit[combination][q] = static_cast<std::int32_t>(q) - 1;
  }
  CombinationSweep sweep(index, startLimit, blockBytes);
  std::vector<std::vector<std::vector<RowPredecessor>>> links(static_cast<std::size_t>(rows));
  for (int c = 0; c < rows; ++c) {
    links[static_cast<std::size_t>(c)].resize(positions);
    sweep.row(c, links[static_cast<std::size_t>(c)]);
  }
  return links;
}

// A sweep of one row a block (its cursors move by doubling steps) finds the
// links that one block of all rows (cursors stepping one node at a time) finds.
TEST(CombinationSweep, ManySmallBlocksFindWhatOneBlockFinds) {
  std::mt19937 random(17);
  std::uniform_real_distribution<double> residue(57.0, 186.0);
  std::vector<double> prefix = {0.0};
  for (int p = 0; p < 60; ++p) prefix.push_back(prefix.back() + residue(random));
  std::vector<PtmCombination> real;
  std::uniform_real_distribution<double> shift(-50.0, 300.0);
  for (int h = 0; h < 40; ++h) real.push_back(combination(shift(random)));
  std::sort(real.begin(), real.end(), [](const auto& a, const auto& b) { return a.mass < b.mass; });
  std::vector<double> masses;
  std::uniform_int_distribution<std::size_t> position(1, prefix.size() - 2);
  std::uniform_int_distribution<std::size_t> which(0, real.size());
  std::uniform_real_distribution<double> error(-0.01, 0.01);
  for (int i = 0; i < 300; ++i) {
    const std::size_t h = which(random);
    masses.push_back(prefix[position(random)] + (h < real.size() ? real[h].mass : 0.0) + error(random));
  }
  std::sort(masses.begin(), masses.end());
  std::vector<CutCandidate> candidates = {boundary(0.0, 0.02)};
  for (const double mass : masses) candidates.push_back(peakCandidate(mass, 0.02));
  candidates.push_back(boundary(prefix.back(), 0.02));
  PredecessorIndex index;
  index.linkOnlyFillableNodes = true;
  index.build(candidates, prefix, withSentinels(real));
  const int rows = static_cast<int>(candidates.size());
  const auto stepped = allLinks(index, rows, std::uint64_t{8} << 20);
  const auto doubled = allLinks(index, rows, 1);
  std::size_t links = 0;
  for (int c = 0; c < rows; ++c) {
    for (std::size_t p = 0; p < prefix.size(); ++p) {
      const auto& want = stepped[static_cast<std::size_t>(c)][p];
      const auto& got = doubled[static_cast<std::size_t>(c)][p];
      links += want.size();
      ASSERT_EQ(got.size(), want.size()) << c << ", " << p;
      for (std::size_t k = 0; k < want.size(); ++k) {
        EXPECT_EQ(got[k].combinationIdx, want[k].combinationIdx) << c << ", " << p;
        EXPECT_EQ(got[k].node, want[k].node) << c << ", " << p;
      }
    }
  }
  EXPECT_GT(links, 500u);  // the fixture links many nodes through the combinations
}

}  // namespace
}  // namespace tessaline
