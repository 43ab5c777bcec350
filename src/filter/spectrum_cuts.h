// The cut candidates of one spectrum for one start of a protein: every peak
// read as a c ion and as a z ion, framed by the two boundaries, in the frame of
// the residues after the start (a mass put on the new N-terminus is taken off
// every cut).
#pragma once

#include <cstdint>
#include <vector>

#include "spectrum/cut_candidate.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// c ions weigh the cut mass plus 17.02635; z ions the rest of the precursor
// minus 16.01872, so a z ion weighs the residues after the cut plus this much.
inline constexpr double C_ION_OFFSET = 17.02635;
inline constexpr double Z_ION_OFFSET = -16.01872;
inline constexpr double Z_ION_SUFFIX_OFFSET = 18.010563 + Z_ION_OFFSET;

// The typeIdx of a cut candidate read from a peak: the peak as a c ion or as a
// z ion (boundaries have -1).
inline constexpr std::int32_t C_READING = 0;
inline constexpr std::int32_t Z_READING = 1;

// Whether the cut's peak holds the C-terminal side of the cut (a z ion).
inline bool isSuffix(const CutCandidate& cut) { return cut.typeIdx == Z_READING; }

struct CutFrame {
  double precursorMass = 0.0;  // neutral, daltons
  double nTermMass = 0.0;      // mass on the N-terminus, taken off every cut
  double ppm = 10.0;
};

// Ascending by cut mass; equal cut masses keep the order boundaries, c
// readings by peak, z readings by peak.
std::vector<CutCandidate> cutCandidates(const std::vector<Peak>& peaks, const CutFrame& frame);

}  // namespace tessaline::search
