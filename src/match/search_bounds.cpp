/*
 * Keeps an alignment within its budget of table cells. cellsPerNode turns the search's settings
 * into a cost per node, alignedPeakLimit turns that cost and the budget into a number of peaks,
 * and strongestPeaks selects that many without crowding any one mass window.
 */
#include "match/search_bounds.h"

#include <algorithm>
#include <numeric>

namespace tessaline::search {
namespace {

// Counts of kept peaks by mass rank, summed over ranges in log time.
class RankCounts {
 public:
  explicit RankCounts(std::size_t size) : tree_(size + 1, 0) {}
  void add(std::size_t rank) {
    // i & (~i + 1) is the lowest set bit. Rank 4 starts at slot 5 and also raises 6 and 8;
    // below(6) reads slots 6 and 4.
    for (std::size_t i = rank + 1; i < tree_.size(); i += i & (~i + 1)) ++tree_[i];
  }
  // Kept peaks of ranks below `end`.
  std::size_t below(std::size_t end) const {
    std::size_t total = 0;
    for (std::size_t i = end; i > 0; i -= i & (~i + 1)) total += tree_[i];
    return total;
  }

 private:
  std::vector<std::size_t> tree_;
};

}  // namespace

std::optional<SearchedPeaks> strongestPeaks(const std::vector<Peak>& peaks, double ppm, std::size_t maxPeaks) {
  std::vector<std::size_t> byIntensity(peaks.size());
  std::iota(byIntensity.begin(), byIntensity.end(), 0);
  // Equal intensities keep their mass order, so the choice is repeatable.
  std::stable_sort(byIntensity.begin(), byIntensity.end(),
                   [&](std::size_t a, std::size_t b) { return peaks[a].intensity > peaks[b].intensity; });
  RankCounts kept(peaks.size());
  std::vector<bool> read(peaks.size(), false);
  std::size_t count = 0;
  auto byMass = [](const Peak& peak, double mass) { return peak.mass < mass; };
  for (const std::size_t i : byIntensity) {
    if (count == maxPeaks) break;
    const double tolerance = ppm * peaks[i].mass * 1e-6;
    // Both searches need the peaks in ascending mass.
    const auto low = std::lower_bound(peaks.begin(), peaks.end(), peaks[i].mass - tolerance, byMass) - peaks.begin();
    const auto high = std::upper_bound(peaks.begin(), peaks.end(), peaks[i].mass + tolerance,
                                       [](double mass, const Peak& peak) { return mass < peak.mass; }) -
                      peaks.begin();
    // A peak skipped here uses up none of maxPeaks, so a weaker one elsewhere can take the place.
    if (kept.below(static_cast<std::size_t>(high)) - kept.below(static_cast<std::size_t>(low)) >= MAX_PEAKS_PER_WINDOW)
      continue;
    kept.add(i);
    read[i] = true;
    ++count;
  }
  // An empty list also ends here, as 0 equals 0.
  if (count == peaks.size()) return std::nullopt;
  SearchedPeaks searched;
  // Going by index restores the mass order.
  for (std::size_t i = 0; i < peaks.size(); ++i) {
    if (!read[i]) continue;
    searched.peaks.push_back(peaks[i]);
    searched.indices.push_back(static_cast<int>(i));
  }
  return searched;
}

std::uint64_t cellsPerNode(std::uint64_t levels, std::size_t knownCombinations, std::size_t readings) {
  const std::uint64_t combinations = std::max<std::uint64_t>(knownCombinations, REFERENCE_KNOWN_COMBINATIONS);
  const std::uint64_t cells = (levels * combinations + REFERENCE_KNOWN_COMBINATIONS - 1) / REFERENCE_KNOWN_COMBINATIONS;
  // Both divisions round up, and fewer than two readings cost as much as two: 12 cells become 12
  // with two readings and 18 with three.
  return (cells * std::max<std::uint64_t>(readings, 2) + 1) / 2;
}

std::size_t alignedPeakLimit(std::size_t positions, std::uint64_t levels, std::size_t readings, std::uint64_t cells) {
  // 1000 cells at 5 levels and 20 positions allow 10 cuts. Two are set aside, and two readings per
  // peak leave room for 4 peaks.
  const std::uint64_t cuts = cells / std::max<std::uint64_t>(1, levels) / std::max<std::uint64_t>(1, positions);
  return static_cast<std::size_t>(cuts < 2 ? 0 : (cuts - 2) / std::max<std::size_t>(1, readings));
}

}  // namespace tessaline::search
