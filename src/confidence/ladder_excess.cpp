#include "confidence/ladder_excess.h"

#include <algorithm>
#include <cmath>

namespace tessaline::confidence {
namespace {

// Moves a residue mass to where no sum of residues lands: between two whole
// daltons, the mass defect of a peptide being small.
constexpr double OFF_RESIDUE = 0.5;

// The pairs of cuts whose masses differ by one of `steps`, each within the
// two cuts' tolerances together.
double pairsApart(const std::vector<CutMass>& cuts, const std::vector<double>& steps) {
  double widest = 0.0;
  for (const CutMass& cut : cuts) widest = std::max(widest, cut.tolerance);
  auto below = [](const CutMass& cut, double mass) { return cut.mass < mass; };
  double pairs = 0.0;
  for (const CutMass& from : cuts) {
    for (const double step : steps) {
      const double target = from.mass + step;
      auto at = std::lower_bound(cuts.begin(), cuts.end(), target - from.tolerance - widest, below);
      for (; at != cuts.end() && at->mass <= target + from.tolerance + widest; ++at) {
        if (std::abs(at->mass - target) <= from.tolerance + at->tolerance) ++pairs;
      }
    }
  }
  return pairs;
}

}  // namespace

double ladderExcess(const std::vector<CutMass>& cuts, const std::vector<double>& residues) {
  std::vector<double> offResidues;
  for (const double residue : residues) offResidues.push_back(residue + OFF_RESIDUE);
  return std::log((pairsApart(cuts, residues) + 1.0) / (pairsApart(cuts, offResidues) + 1.0));
}

}  // namespace tessaline::confidence
