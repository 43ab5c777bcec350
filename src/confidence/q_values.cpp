/*
 * Ranks the hits through an index array, estimates a false discovery rate at each rank going down,
 * then sweeps back up to turn the estimates into q-values in the caller's order.
 */
#include "confidence/q_values.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tessaline::confidence {

std::vector<double> qValues(const std::vector<RankedHit>& hits, std::size_t spectra) {
  std::vector<std::size_t> order(hits.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (hits[a].log10EValue != hits[b].log10EValue) return hits[a].log10EValue < hits[b].log10EValue;
    return hits[a].decoy && !hits[b].decoy;
  });
  std::vector<double> fdr(hits.size());
  std::size_t targets = 0;
  std::size_t decoys = 0;
  for (std::size_t rank = 0; rank < order.size(); ++rank) {
    const RankedHit& hit = hits[order[rank]];
    (hit.decoy ? decoys : targets) += 1;
    // Only decoys so far, so there is no target count to divide by.
    if (targets == 0) {
      fdr[rank] = 1.0;
      continue;
    }
    const double byDecoys = static_cast<double>(decoys + 1) / static_cast<double>(targets);
    const double byEValues =
        static_cast<double>(spectra) * std::pow(10.0, hit.log10EValue) / static_cast<double>(targets);
    fdr[rank] = std::min(1.0, std::max(byDecoys, byEValues));
  }
  // Hits of equal E-value share the estimate at the last of them.
  for (std::size_t rank = order.size(); rank-- > 1;) {
    // Going upwards carries the last tied hit's estimate through the whole tie.
    if (hits[order[rank - 1]].log10EValue == hits[order[rank]].log10EValue) fdr[rank - 1] = fdr[rank];
  }
  std::vector<double> q(hits.size());
  double running = 1.0;
  for (std::size_t rank = order.size(); rank-- > 0;) {
    // The minimum from the worst hit up: estimates 0.02, 0.05, 0.03 become 0.02, 0.03, 0.03.
    running = std::min(running, fdr[rank]);
    q[order[rank]] = running;
  }
  return q;
}

}  // namespace tessaline::confidence
