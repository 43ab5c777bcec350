// A quick look at one candidate protein: its cuts are read along a few
// diagonals (a diagonal is a constant offset between the spectrum's cut masses
// and the protein's prefix masses: the N-terminal form, a truncation, the mass
// of the shifts before the cut), and the proteoform may step from diagonal to
// diagonal a few times along the sequence. The score is the most cut masses
// such a path explains, less a cost per step. It is the alignment without
// arbitrary shifts, at a small part of its cost.
#pragma once

#include <cstdint>
#include <vector>

#include "spectrum/cut_candidate.h"

namespace tessaline::search {

// The windows of a spectrum's counted cuts (weight above 0), by mass: made
// once for the spectrum, read along the diagonals of every protein.
struct StaircaseCuts {
  explicit StaircaseCuts(const std::vector<CutCandidate>& cuts);

  std::vector<double> mass;
  std::vector<double> low;   // mass - tolerance
  std::vector<double> high;  // mass + tolerance
  double widest = 0.0;       // the largest tolerance
};

struct DiagonalScratch {
  std::vector<std::uint64_t> points;  // position << 32 | diagonal
  std::vector<int> best;
  std::vector<int> floor;      // per level
  std::vector<int> levelBest;  // per level
};

struct StaircaseSettings {
  int maxSteps = 3;
  int stepCost = 1;
  bool fromFirst = false;  // paths start on the first diagonal (else on any)
};

// cuts: ascending by mass (boundaries, weight 0, are not counted); offsets:
// the diagonals. Cuts at or before prefix position 0 and at or after the last
// one are not counted.
// A cut is read at the first position from 1 whose prefix mass plus the
// diagonal's offset reaches its window, when it lies in it.
int staircaseScore(const std::vector<double>& prefix, const StaircaseCuts& cuts, const std::vector<double>& offsets,
                   const StaircaseSettings& settings, DiagonalScratch& scratch);

}  // namespace tessaline::search
