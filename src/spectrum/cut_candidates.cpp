/*
 * Turns each peak into the cut masses it could stand for, one per candidate type, and sorts them
 * together with two boundaries of weight 0.
 */
#include <algorithm>

#include "spectrum/peak_list.h"

namespace tessaline {

void PeakList::makeCutCandidates(const FragmentationModel& model, std::vector<CutCandidate>& out) const {
  const double M = precursorMass;
  const double fragmentFraction = fragmentPpm * 0.000001;
  const double precursorTolerance = (precursorPpm * M) * 0.000001;
  const double residueTotal = M - WATER_MASS;

  out.clear();
  out.push_back({0.0, precursorTolerance, 0.0f, -1, -1});
  out.push_back({residueTotal, precursorTolerance, 0.0f, -1, -1});
  for (const std::int32_t typeIdx : model.candidateTypes) {
    const FragmentType& type = model.types[typeIdx];
    for (std::size_t j = 0; j < peaks.size(); ++j) {
      const double m = peaks[j].mass;
      double cutMass = 0.0;
      double tolerance = 0.0;
      if (type.isSuffix == 0) {
        cutMass = m - type.massOffset;
        tolerance = fragmentFraction * m;
      } else {
        // A z ion of 1983.98128 with M = 5000 gives 5000 - 1983.98128 - 16.01872 = 3000. The
        // result rests on M, hence the precursor tolerance.
        cutMass = (M - m) + type.massOffset;
        tolerance = precursorTolerance;
      }
      // Strict limits keep a peak from sharing a boundary's mass.
      if (cutMass > 0.0 && cutMass < residueTotal) {
        out.push_back({cutMass, tolerance, 1.0f, static_cast<std::int32_t>(j), typeIdx});
      }
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
}

}  // namespace tessaline
