#include "localization/fragment_evidence.h"

namespace tessaline::search {
namespace {

bool insideRange(const Identification& id, int residue) {
  return std::any_of(id.shifts.begin(), id.shifts.end(),
                     [&](const PlacedShift& shift) { return shift.first <= residue && residue < shift.last; });
}

}  // namespace

double observedShare(const Identification& id, const ProteoformCuts& cuts, const PeakMatcher& peaks) {
  std::size_t matched = 0;
  std::size_t all = 0;
  for (int residue = id.firstResidue; residue < id.lastResidue; ++residue) {
    if (insideRange(id, residue)) continue;
    const double cut = cuts.baseMass(residue);
    for (const Ion ion : cuts.ions()) {
      ++all;
      if (peaks.match(cuts.ionMass(cut, ion)) >= 0) ++matched;
    }
  }
  return (static_cast<double>(matched) + 1.0) / (static_cast<double>(all) + 2.0);
}

// What a matched fragment of this mass tells for the placement that makes
// it: a peak there has the probability q + p0 - q p0 when the proteoform
// makes the fragment, p0 when it does not. An unmatched one tells 1 - q
// against 1 whatever its mass, the same for every placement, as every
// placement makes as many fragments: it weighs nothing.
double matchScore(double mass, double observed, const PeakMatcher& peaks) {
  const double chance = peaks.chance(mass);
  return std::log1p(observed * (1.0 - chance) / chance);
}

}  // namespace tessaline::search
