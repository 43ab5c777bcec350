// Where one peak, taken as a c or a z ion, says the protein was cut.
#pragma once

#include <cstdint>

namespace tessaline {

struct CutCandidate {
  double cutMass = 0.0;    // daltons of everything before the cut (residues and their shifts)
  double tolerance = 0.0;  // how far, in daltons, a match may lie from cutMass
  float weight = 0.0f;     // 1 for a candidate from a peak, 0 for a boundary
  std::int32_t peakIdx = -1;  // index into PeakList::peaks, -1 for a boundary
  std::int32_t typeIdx = -1;  // index into FragmentationModel::types, -1 for a boundary
};

}  // namespace tessaline
