#include "filter/diagonal_score.h"

#include <algorithm>

#include "common/sorted_search.h"

namespace tessaline::search {

StaircaseCuts::StaircaseCuts(const std::vector<CutCandidate>& cuts) {
  for (const CutCandidate& cut : cuts) {
    if (cut.weight == 0.0f) continue;
    mass.push_back(cut.cutMass);
    low.push_back(cut.cutMass - cut.tolerance);
    high.push_back(cut.cutMass + cut.tolerance);
    widest = std::max(widest, cut.tolerance);
  }
}

int staircaseScore(const std::vector<double>& prefix, const StaircaseCuts& cuts, const std::vector<double>& offsets,
                   const StaircaseSettings& settings, DiagonalScratch& scratch) {
  if (prefix.size() < 3 || offsets.empty()) return 0;
  const std::size_t last = prefix.size() - 1;  // cuts lie strictly inside 0..last
  std::vector<std::uint64_t>& points = scratch.points;
  points.clear();
  // A margin past the widest window, for the rounding of the sums.
  const double margin = cuts.widest + 1e-6;
  // Position by position along each diagonal, the cuts whose windows may
  // hold its mass (there are more cuts than positions: a spectrum's peaks
  // read as several ion types).
  for (std::size_t d = 0; d < offsets.size(); ++d) {
    const double offset = offsets[d];
    std::size_t from = 0;
    for (std::size_t p = 1; p < last; ++p) {
      const double target = prefix[p] + offset;
      from = firstAtLeast(cuts.mass, from, target - margin);
      for (std::size_t i = from; i < cuts.mass.size() && cuts.mass[i] <= target + margin; ++i) {
        // Read here when the window holds the position's mass and the
        // position before does not reach it: each cut is read at one position
        // at most, the first inside its window.
        const double low = cuts.low[i] - offset;
        if (prefix[p] >= low && prefix[p] <= cuts.high[i] - offset && (p == 1 || prefix[p - 1] < low))
          points.push_back(static_cast<std::uint64_t>(p) << 32 | d);
      }
    }
  }
  std::sort(points.begin(), points.end());
  const std::size_t D = offsets.size();
  const auto K = static_cast<std::size_t>(std::max(0, settings.maxSteps));
  // best[k][d]: the most cuts a path of k steps ending on diagonal d explains
  // so far. Before each position a path may step to any diagonal, which
  // lifts a whole level to the best of the level below less the step cost:
  // kept as one floor per level (a diagonal's value is the larger of its own
  // and its level's floor) with each level's best, so that a position costs
  // the levels, not the levels times the diagonals.
  std::vector<int>& best = scratch.best;
  // A path not yet started scores far below any other.
  constexpr int UNREACHED = -1000000;
  const int start = settings.fromFirst ? UNREACHED : 0;
  best.assign((K + 1) * D, start);
  std::vector<int>& floor = scratch.floor;
  std::vector<int>& levelBest = scratch.levelBest;
  floor.assign(K + 1, UNREACHED);
  levelBest.assign(K + 1, start);
  if (settings.fromFirst) best[0] = levelBest[0] = 0;
  std::uint64_t position = 0;
  for (const std::uint64_t point : points) {
    const std::uint64_t at = point >> 32;
    const std::size_t d = point & 0xffffffffu;
    if (at != position) {
      for (std::size_t k = K; k >= 1; --k) {
        floor[k] = std::max(floor[k], std::max(levelBest[k - 1], floor[k - 1]) - settings.stepCost);
      }
      position = at;
    }
    for (std::size_t k = 0; k <= K; ++k) {
      int& value = best[k * D + d];
      value = std::max(value, floor[k]) + 1;
      levelBest[k] = std::max(levelBest[k], value);
    }
  }
  int score = 0;
  for (std::size_t k = 0; k <= K; ++k) score = std::max({score, levelBest[k], floor[k]});
  return score;
}

}  // namespace tessaline::search
