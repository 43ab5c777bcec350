// How much of a spectrum is fragment ladders.
//
// A spectrum of a protein holds runs of fragments one residue apart; a
// protein that shares a short stretch with the one fragmented matches such a
// run several cuts at a time (an unexplained shift puts the stretch wherever
// the run is), so chance reaches higher scores against it than against peaks
// without that order. The excess is measured on the spectrum's own cut
// masses: the pairs that lie a residue mass apart against the pairs that lie
// the same masses plus half a dalton apart, a set of differences as dense
// that no residue makes.
#pragma once

#include <vector>

#include "confidence/cut_mass.h"

namespace tessaline::confidence {

// ln((pairs a residue apart + 1) / (pairs a residue and half a dalton apart
// + 1)); about 0 for random masses, 0.2 to 2 for spectra of proteins. cuts:
// ascending by mass; residues: the distinct residue masses of the database.
double ladderExcess(const std::vector<CutMass>& cuts, const std::vector<double>& residues);

}  // namespace tessaline::confidence
