#include "match/isotope_shift.h"

#include <algorithm>

#include "core/identification.h"
#include "filter/spectrum_cuts.h"

namespace tessaline::search {

int isotopeShiftOf(const std::vector<Peak>& peaks, double precursorMass, double ppm) {
  std::vector<double> prefixes;
  prefixes.reserve(peaks.size());
  for (const Peak& peak : peaks) prefixes.push_back(peak.mass - C_ION_OFFSET);
  std::sort(prefixes.begin(), prefixes.end());
  const double tolerance = ppm * precursorMass * 1e-6;
  int bestShift = 0;
  int bestPairs = 0;
  for (const int shift : {0, 1, -1}) {
    const double mass = precursorMass - shift * ISOTOPE_SPACING;
    int pairs = 0;
    for (const Peak& peak : peaks) {
      const double cut = (mass - peak.mass) + Z_ION_OFFSET;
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
