#include "match/search_bounds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tessaline::search {
namespace {

struct BoundsCase {
  std::string name;
  std::vector<Peak> peaks;  // ascending by mass
  std::size_t maxPeaks;
  std::optional<std::vector<int>> kept;  // nothing: every peak is read
};

std::vector<Peak> copies(double mass, int count) {
  std::vector<Peak> peaks;
  for (int i = 0; i < count; ++i) peaks.push_back({mass, static_cast<float>(1 + i % 7)});
  return peaks;
}

std::vector<Peak> spread(int count) {
  std::vector<Peak> peaks;
  for (int i = 0; i < count; ++i) peaks.push_back({500.0 + 37.1 * i, static_cast<float>((i * 13) % count)});
  return peaks;
}

// The indices of the `count` most intense peaks of spread(n), ascending.
std::vector<int> mostIntenseOfSpread(int n, int count) {
  std::vector<int> kept;
  for (int i = 0; i < n; ++i) {
    if ((i * 13) % n >= n - count) kept.push_back(i);
  }
  return kept;
}

TEST(SearchBounds, CrowdedAndManyPeaksAreReadByIntensityAndOthersWhole) {
  // Four copies are read at most, the most intense (ties: the lighter, here
  // the earlier); peaks 1 ppm apart crowd one window as copies do; peaks a
  // tolerance apart do not.
  std::vector<Peak> nearOne;
  for (int i = 0; i < 4000; ++i) nearOne.push_back({5432.1 * (1 + i * 2.5e-10), i == 2000 ? 9.0f : 1.0f});
  std::vector<Peak> apart;
  for (int i = 0; i < 12; ++i) apart.push_back({1000.0 * (1 + i * 10.5e-6), 1.0f});
  const std::vector<BoundsCase> cases = {
      {"a normal spectrum", spread(300), 1000, std::nullopt},
      {"four copies", copies(1234.5, 4), 1000, std::nullopt},
      {"five copies", copies(1234.5, 5), 1000, std::vector<int>{1, 2, 3, 4}},
      {"4,000 copies of one peak", copies(1234.5, 4000), 1000, std::vector<int>{6, 13, 20, 27}},
      {"4,000 peaks within 1 ppm", nearOne, 1000, std::vector<int>{0, 1, 2, 2000}},
      {"peaks just over a tolerance apart", apart, 1000, std::nullopt},
      {"more peaks than the bound", spread(50), 10, mostIntenseOfSpread(50, 10)},
  };
  for (const BoundsCase& c : cases) {
    const std::optional<SearchedPeaks> read = strongestPeaks(c.peaks, 10.0, c.maxPeaks);
    ASSERT_EQ(read.has_value(), c.kept.has_value()) << c.name;
    if (!read) continue;
    EXPECT_EQ(read->indices, *c.kept) << c.name;
    ASSERT_EQ(read->peaks.size(), read->indices.size()) << c.name;
    for (std::size_t i = 0; i < read->peaks.size(); ++i) {
      EXPECT_EQ(read->peaks[i].mass, c.peaks[static_cast<std::size_t>(read->indices[i])].mass) << c.name;
    }
  }
}

TEST(SearchBounds, TheSpectrumBoundHoldsForManyRandomPeaks) {
  std::vector<Peak> peaks = spread(20000);
  const std::optional<SearchedPeaks> read = boundedPeaks(peaks, 10.0);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->peaks.size(), MAX_SEARCHED_PEAKS);
  EXPECT_EQ(read->indices, mostIntenseOfSpread(20000, static_cast<int>(MAX_SEARCHED_PEAKS)));
}

TEST(SearchBounds, AnAlignmentReadsAllPeaksOfANormalProteoformAndFewerOfALongOrManyShiftedOne) {
  // At the default numbers of shifts (six cells a node) a proteoform of 400
  // residues reads every peak the search reads; longer ones, and ones
  // allowed more shifts, read fewer, within the bound.
  EXPECT_GE(alignedPeakLimit(401, 6, 2), MAX_SEARCHED_PEAKS);
  const struct {
    std::size_t positions;
    std::uint64_t levels;
  } cases[] = {{600, 6}, {1801, 6}, {5000, 6}, {401, 12}, {150, 126}, {1801, 126}};
  for (const auto& c : cases) {
    const std::uint64_t peaks = alignedPeakLimit(c.positions, c.levels, 2);
    EXPECT_LT(peaks, MAX_SEARCHED_PEAKS) << c.positions << " x " << c.levels;
    EXPECT_LE((2 * peaks + 2) * c.positions * c.levels, MAX_ALIGNMENT_CELLS) << c.positions << " x " << c.levels;
    EXPECT_GT((2 * peaks + 4) * c.positions * c.levels, MAX_ALIGNMENT_CELLS) << c.positions << " x " << c.levels;
  }
  // Read as eight ion types (UVPD), a peak gives eight cut masses: a quarter
  // as many peaks fill the same cells.
  const std::size_t uvpd = alignedPeakLimit(1801, 6, 8);
  EXPECT_LE((8 * uvpd + 2) * 1801 * 6, MAX_ALIGNMENT_CELLS);
  EXPECT_GT((8 * uvpd + 10) * 1801 * 6, MAX_ALIGNMENT_CELLS);
}

// A node is charged as many cells as its shift counts while the aligner gets
// no more known PTM combinations than the common PTMs give it, and more past
// them, in proportion: a PTM file of 300 distinct masses reads fewer peaks.
TEST(SearchBounds, ANodeCostsMoreCellsPastTheCommonPtmsCombinations) {
  const struct {
    std::uint64_t levels;
    std::size_t combinations;
    std::uint64_t cells;
  } cases[] = {{6, 0, 6}, {6, 27, 6}, {6, 28, 7}, {6, 54, 12}, {6, 300, 67}, {126, 27, 126}, {1, 300, 12}};
  for (const auto& c : cases) EXPECT_EQ(cellsPerNode(c.levels, c.combinations, 2), c.cells) << c.levels << " x " << c.combinations;
  EXPECT_LT(alignedPeakLimit(401, cellsPerNode(6, 300, 2), 2), alignedPeakLimit(401, cellsPerNode(6, 27, 2), 2));
}

// A peak read as more ion types than two puts more nodes in every window a
// node searches: EThcD (four readings) makes a node twice the work, UVPD
// (eight) four times; c and z, or b and y, once.
TEST(SearchBounds, ANodeCostsMoreCellsWhenPeaksAreReadAsMoreIonTypes) {
  const struct {
    std::size_t readings;
    std::uint64_t cells;
  } cases[] = {{1, 6}, {2, 6}, {4, 12}, {8, 24}};
  for (const auto& c : cases) EXPECT_EQ(cellsPerNode(6, 27, c.readings), c.cells) << c.readings;
  EXPECT_EQ(cellsPerNode(6, 300, 8), 268u);
}

}  // namespace
}  // namespace tessaline::search
