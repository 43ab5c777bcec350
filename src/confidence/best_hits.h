// A spectrum's best hits: each hit aligned for it is offered in turn; the
// most significant stays the best (an earlier one on a tie), and the best
// target's and best decoy's E-values are kept apart, so that what the decoys
// scored can be read next to what the targets did.
//
// A hit explains the spectrum as well as the best when it is of the same kind
// (target or decoy) and has the same E-value and score, the same peaks matched
// as the same ion types, and a proteoform mass within the tolerance: its
// protein is then an equivalent of the best's, listed with it.
#pragma once

#include <vector>

#include "core/identification.h"
#include "core/search_protein.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

bool explainsEqually(const Identification& a, const Identification& b, double ppm);

// Offers one hit of the spectrum (its protein one of `proteins`).
void offerHit(SpectrumResult& result, Identification hit, const std::vector<SearchProtein>& proteins, double ppm);

}  // namespace tessaline::search
