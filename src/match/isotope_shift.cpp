#include "match/isotope_shift.h"

#include <algorithm>
#include <utility>

#include "core/identification.h"
#include "filter/spectrum_cuts.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {

int isotopeShiftOf(const std::vector<Peak>& peaks, std::span<const Ion> ions, double precursorMass, double ppm) {
  std::vector<double> prefixes;
  // A suffix reading: the peak's mass and what its type adds to the cut
  // beyond the precursor less the peak.
  std::vector<std::pair<double, double>> suffixes;
  for (const Ion ion : ions) {
    const IonType& type = ionType(ion);
    for (const Peak& peak : peaks) {
      if (type.suffix) {
        suffixes.emplace_back(peak.mass, type.offset - WATER_MASS);
      } else {
        prefixes.push_back(sideResidues(peak.mass, type));
      }
    }
  }
  std::sort(prefixes.begin(), prefixes.end());
  const double tolerance = ppm * precursorMass * 1e-6;
  int bestShift = 0;
  int bestPairs = 0;
  for (const int shift : {0, 1, -1, 2}) {
    const double mass = precursorMass - shift * ISOTOPE_SPACING;
    int pairs = 0;
    for (const auto& [peakMass, toCut] : suffixes) {
      const double cut = (mass - peakMass) + toCut;
      const auto it = std::lower_bound(prefixes.begin(), prefixes.end(), cut - tolerance);
      if (it != prefixes.end() && *it <= cut + tolerance) ++pairs;
    }
    // Another reading must beat the reported mass by two pairs.
    if (shift == 0 ? true : pairs >= bestPairs + 2) {
      if (shift == 0 || pairs > bestPairs) {
        bestShift = shift;
        bestPairs = pairs;
      }
    }
  }
  return bestShift;
}

}  // namespace tessaline::search
