// The cut candidates of one spectrum for one start of a protein: every peak
// read as each ion type of its activation, framed by the two boundaries, in the frame of
// the residues after the start (a mass put on the new N-terminus is taken off
// every cut).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/ion_types.h"
#include "spectrum/cut_candidate.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// A cut candidate read from a peak has the id of its ion type (Ion) as its
// typeIdx; boundaries have -1.
inline const IonType& ionOf(const CutCandidate& cut) { return ionType(static_cast<Ion>(cut.typeIdx)); }

// Whether the cut's peak holds the C-terminal side of the cut.
inline bool isSuffix(const CutCandidate& cut) { return cut.typeIdx >= 0 && ionOf(cut).suffix; }

// The residues on a peak's side of the cut, read as an ion of this type.
inline double sideResidues(double peakMass, const IonType& type) { return peakMass - type.offset; }

struct CutFrame {
  std::span<const Ion> ions;   // each peak is read as each of these, in this order
  double precursorMass = 0.0;  // neutral, daltons
  double nTermMass = 0.0;      // mass on the N-terminus, taken off every cut
  double ppm = 10.0;
};

// Ascending by cut mass; equal cut masses keep the order boundaries, then the
// readings ion type by ion type (in the frame's order), by peak.
std::vector<CutCandidate> cutCandidates(const std::vector<Peak>& peaks, const CutFrame& frame);

}  // namespace tessaline::search
