/*
 * Scores one protein by dynamic programming over the points where a cut, read at one of the
 * offsets, meets a prefix mass. The points are gathered diagonal by diagonal, sorted by position
 * along the sequence and walked once, while a table keeps the best score for each step row and
 * final diagonal. The scratch vectors carry only their capacity from call to call.
 */
#include "filter/diagonal_score.h"

#include <algorithm>

namespace tessaline::search {

int staircaseScore(const std::vector<double>& prefix, const std::vector<CutCandidate>& cuts,
                   const std::vector<double>& offsets, const StaircaseSettings& settings, DiagonalScratch& scratch) {
  if (prefix.size() < 3 || offsets.empty()) return 0;
  const std::size_t last = prefix.size() - 1;  // cuts lie strictly inside 0..last
  std::vector<std::uint64_t>& points = scratch.points;
  points.clear();
  for (std::size_t d = 0; d < offsets.size(); ++d) {
    const double offset = offsets[d];
    std::size_t p = 1;
    for (const CutCandidate& cut : cuts) {
      if (cut.weight == 0.0f) continue;
      const double low = cut.cutMass - cut.tolerance - offset;
      // Cuts ascend, their windows nearly so: step back as far as needed.
      while (p > 1 && prefix[p - 1] >= low) --p;
      while (p < last && prefix[p] < low) ++p;
      if (p < last && prefix[p] <= cut.cutMass + cut.tolerance - offset) {
        // With the position in the high half, a plain sort orders the points along the sequence
        // first and by diagonal second.
        points.push_back(static_cast<std::uint64_t>(p) << 32 | d);
      }
    }
  }
  std::sort(points.begin(), points.end());
  const std::size_t D = offsets.size();
  const auto K = static_cast<std::size_t>(std::max(0, settings.maxSteps));
  std::vector<int>& best = scratch.best;
  // A path not yet started scores far below any other.
  constexpr int UNREACHED = -1000000;
  best.assign((K + 1) * D, settings.fromFirst ? UNREACHED : 0);
  if (settings.fromFirst) best[0] = 0;
  std::uint64_t position = 0;
  for (const std::uint64_t point : points) {
    const std::uint64_t at = point >> 32;
    const std::size_t d = point & 0xffffffffu;
    if (at != position) {
      // Before this position the path may step to any diagonal.
      for (std::size_t k = K; k >= 1; --k) {
        // Rows are updated from K down, so row k - 1 still holds its scores from before this
        // position. Four cuts on one diagonal and three later ones on another give 4 - 1 + 3 = 6
        // at the default cost.
        const int* from = &best[(k - 1) * D];
        const int stepped = *std::max_element(from, from + D) - settings.stepCost;
        int* to = &best[k * D];
        for (std::size_t e = 0; e < D; ++e) to[e] = std::max(to[e], stepped);
      }
      position = at;
    }
    // Steps happen only when the position changes, so a path cannot collect points from two
    // diagonals at one position.
    for (std::size_t k = 0; k <= K; ++k) ++best[k * D + d];
  }
  return std::max(0, *std::max_element(best.begin(), best.end()));
}

}  // namespace tessaline::search
