
#include "filter/spectrum_cuts.h"

#include <algorithm>

#include "spectrum/fragmentation_model.h"

namespace tessaline::search {

std::vector<CutCandidate> cutCandidates(const std::vector<Peak>& peaks, const CutFrame& frame) {
  const double M = frame.precursorMass;
  const double precursorTolerance = frame.ppm * M * 1e-6;
  const double residueTotal = M - WATER_MASS - frame.nTermMass;
  std::vector<CutCandidate> out;
  out.reserve(2 * peaks.size() + 2);
  out.push_back({0.0, precursorTolerance, 0.0f, -1, -1});
  out.push_back({residueTotal, precursorTolerance, 0.0f, -1, -1});
  for (int type = 0; type < 2; ++type) {
    for (std::size_t j = 0; j < peaks.size(); ++j) {
      const double m = peaks[j].mass;
      const double cut = type == 0 ? m - C_ION_OFFSET - frame.nTermMass : (M - m) + Z_ION_OFFSET - frame.nTermMass;
      const double tolerance = type == 0 ? frame.ppm * m * 1e-6 : precursorTolerance;
      if (cut > 0.0 && cut < residueTotal) out.push_back({cut, tolerance, 1.0f, static_cast<std::int32_t>(j), type});
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
  return out;
}

}  // namespace tessaline::search
