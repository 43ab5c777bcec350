/*
 * Folds a spectrum's hits one by one into its result: the best E-value of each kind, the best hit
 * and the proteins that explain the peaks equally well. Equivalents are judged against the current
 * best, so a new best empties their list.
 */
#include "confidence/best_hits.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessaline::search {
namespace {

// Sorted so that the order in which fragments were stored does not affect the comparison.
std::vector<std::pair<int, Ion>> matchedPeaks(const Identification& id) {
  std::vector<std::pair<int, Ion>> peaks;
  peaks.reserve(id.fragments.size());
  for (const MatchedFragment& fragment : id.fragments) peaks.emplace_back(fragment.peak, fragment.ion);
  std::sort(peaks.begin(), peaks.end());
  return peaks;
}

void keepBest(std::optional<double>& best, double log10EValue) {
  if (!best || log10EValue < *best) best = log10EValue;
}

}  // namespace

bool explainsEqually(const Identification& a, const Identification& b, double ppm) {
  if (a.score != b.score || a.log10EValue != b.log10EValue) return false;
  // The tolerance scales with the larger mass: 10 ppm of 20000 is 0.2.
  if (std::fabs(a.proteoformMass - b.proteoformMass) > ppm * 1e-6 * std::max(a.proteoformMass, b.proteoformMass)) {
    return false;
  }
  return matchedPeaks(a) == matchedPeaks(b);
}

void offerHit(SpectrumResult& result, Identification hit, const std::vector<SearchProtein>& proteins, double ppm) {
  const bool decoy = proteins[hit.protein].decoy;
  // Runs for every hit, since the best of one kind need not be the best overall, and before hit is
  // moved from.
  keepBest(decoy ? result.bestDecoyLog10EValue : result.bestTargetLog10EValue, hit.log10EValue);
  if (!result.best || hit.log10EValue < result.best->log10EValue) {
    result.best = std::move(hit);
    result.equivalents.clear();
    return;
  }
  const Identification& best = *result.best;
  const bool known = hit.protein == best.protein ||
                     std::find(result.equivalents.begin(), result.equivalents.end(), hit.protein) != result.equivalents.end();
  if (!known && decoy == proteins[best.protein].decoy && explainsEqually(hit, best, ppm)) {
    result.equivalents.push_back(hit.protein);
  }
}

}  // namespace tessaline::search
