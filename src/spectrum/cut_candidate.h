// A proposed cut of the protein, made from one peak read as one fragment type.
#pragma once

#include <cstdint>

namespace tessaline {

struct CutCandidate {
  double cutMass = 0.0;    // summed mass on the N-terminal side of the cut, daltons
  double tolerance = 0.0;  // half-width of its mass window, daltons
  float weight = 0.0f;     // 1 for a candidate from a peak, 0 for a boundary
  std::int32_t sourceFlag = -1;  // 0 from a peak, -1 a boundary
  std::int32_t peakIdx = -1;     // index into PeakList::peaks, -1 for a boundary
  std::int32_t typeIdx = -1;     // index into FragmentationModel::types, -1 for a boundary
};

}  // namespace tessaline
