// Target-decoy competition over a run: each spectrum keeps its best hit, a
// target or a decoy, and the hits are ranked from the most significant down.
// The false discovery rate of the hits down to one of them is estimated twice,
// and the larger estimate holds:
//   - by the decoys: (decoys + 1) / targets among them;
//   - by the E-values: of `spectra` spectra, each of which may be of a protein
//     absent from the database, chance gives a target hit of E-value E or
//     better to at most spectra x E of them in expectation, so that many of
//     the targets down to E may be false: spectra x E / targets.
// Decoys alone undercount where the database's sequences share more with the
// absent proteins than shuffled sequences do (natural proteins resemble one
// another in ways a shuffle does not keep); the E-value bound does not rest
// on decoys. A hit's q-value is the smallest estimate at it or below it in
// the ranking (so q-values never fall as hits get worse). Decoys rank before
// targets of equal significance.
#pragma once

#include <cstddef>
#include <vector>

namespace tessaline::confidence {

struct RankedHit {
  double log10EValue = 0.0;  // log10 of its E-value: smaller is more significant
  bool decoy = false;
};

// One q-value per hit, in the order given; 1 at most. spectra: the spectra
// behind the hits (at least as many as the hits of distinct spectra).
std::vector<double> qValues(const std::vector<RankedHit>& hits, std::size_t spectra);

}  // namespace tessaline::confidence
