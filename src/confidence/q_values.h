// Target-decoy competition over a run: each spectrum keeps its best hit, a
// target or a decoy, and the hits are ranked from the most significant down.
// The false discovery rate of the hits down to one of them is estimated as
// (decoys + 1) / targets among them; its q-value is the smallest such
// estimate at it or below it in the ranking (so q-values never fall as hits
// get worse). Decoys rank before targets of equal significance.
#pragma once

#include <vector>

namespace tessaline::confidence {

struct RankedHit {
  double log10EValue = 0.0;  // log10 of its E-value: smaller is more significant
  bool decoy = false;
};

// One q-value per hit, in the order given; 1 at most.
std::vector<double> qValues(const std::vector<RankedHit>& hits);

}  // namespace tessaline::confidence
