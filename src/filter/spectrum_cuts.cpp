/*
 * Converts every peak, under each ion type, into the mass of the residues before the cut it would
 * come from, and returns these sorted between two boundary entries. Prefix ions give that mass
 * directly and suffix ions through the precursor, so both end up on one scale running from the
 * N-terminus.
 */
#include "filter/spectrum_cuts.h"

#include <algorithm>

#include "spectrum/fragmentation_model.h"

namespace tessaline::search {

std::vector<CutCandidate> cutCandidates(const std::vector<Peak>& peaks, const CutFrame& frame) {
  const double precursorMass = frame.precursorMass;
  const double precursorTolerance = frame.ppm * precursorMass * 1e-6;
  const double residueTotal = precursorMass - WATER_MASS - frame.nTermMass;
  std::vector<CutCandidate> out;
  out.reserve(frame.ions.size() * peaks.size() + 2);
  // The boundaries have weight 0 and no peak or ion (-1), so they can anchor a chain without
  // counting as evidence.
  out.push_back({0.0, precursorTolerance, 0.0f, -1, -1});
  out.push_back({residueTotal, precursorTolerance, 0.0f, -1, -1});
  for (const Ion ion : frame.ions) {
    const IonType& type = ionType(ion);
    for (std::size_t j = 0; j < peaks.size(); ++j) {
      const double peakMass = peaks[j].mass;
      // A suffix ion leaves the precursor less its side's residues and water.
      const double cut = type.suffix ? (precursorMass - peakMass) + (type.offset - WATER_MASS) - frame.nTermMass
                                     : sideResidues(peakMass, type) - frame.nTermMass;
      // A cut computed from the precursor inherits its error: at 10 ppm a precursor of 20,000
      // gives 0.2, whereas a prefix ion of 1,000 gives 0.01.
      const double tolerance = type.suffix ? precursorTolerance : frame.ppm * peakMass * 1e-6;
      // Strictly inside, so the boundaries stay first and last after sorting; if residueTotal is
      // not positive, no peak passes.
      if (cut > 0.0 && cut < residueTotal) {
        out.push_back({cut, tolerance, 1.0f, static_cast<std::int32_t>(j), static_cast<std::int32_t>(ion)});
      }
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
  return out;
}

}  // namespace tessaline::search
