/*
 * Turns a spectrum's peaks into candidate cut masses at one precursor mass and has the random
 * match model rate them.
 */
#include "match/chance_level.h"

#include "filter/spectrum_cuts.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {

ChanceLevel chanceLevelOf(const std::vector<Peak>& peaks, std::span<const Ion> ions, double precursorMass, double ppm,
                          const confidence::RandomMatchModel& model) {
  std::vector<confidence::CutMass> masses;
  for (const CutCandidate& cut : cutCandidates(peaks, {ions, precursorMass, 0.0, ppm})) {
    // Candidates of zero weight are left out of all three figures, which therefore describe the
    // same list.
    if (cut.weight != 0.0f) masses.push_back({cut.cutMass, cut.tolerance});
  }
  // An intact chain weighs its residues plus one water, so this passes the residue sum.
  return {model.expectedMatches(masses, precursorMass - WATER_MASS), masses.size(), model.ladderExcessOf(masses)};
}

}  // namespace tessaline::search
