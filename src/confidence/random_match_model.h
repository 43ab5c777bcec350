// How well a protein that has nothing to do with a spectrum scores against it.
//
// One ladder of prefix masses laid over the spectrum's cut masses (c and z
// readings of its peaks, each with its tolerance) explains each cut by chance
// with a small probability; the number it explains is close to Poisson with a
// mean lambda that depends on how many cuts there are, their tolerances and
// where their masses fall against the masses residues can add up to (prefix
// masses cluster near whole daltons plus a small mass defect, as fragment
// masses do). Lambda is measured per spectrum on ladders of decoy sequences.
//
// The best proteoform of a protein is the best of many ladders (every start
// and end, every place and mass of an unexplained shift, every site of a known
// PTM); and chance matches come in runs (a protein shares short stretches of
// sequence with the one that made the spectrum), which makes the tail heavier
// than a Poisson's. The database offers many proteins, but the search aligns
// only the few its filter ranks first, and on a spectrum of an absent protein
// the filter's ranking is nearly chance: the best chance score grows with the
// database far more slowly than the number of proteins. So the E-value of a
// score S with g unexplained shifts and s known PTM units is
//
//   ln E = c ln N + ln T + a0 + a1 ln K + ag g + as s + d X
//          + b ln Pr[Poisson(lambda) >= S]
//
// with N the target proteins, T the pairs of shift counts tried (the answer is
// the most significant of them), K the cut masses and X the spectrum's ladder
// excess (ladder_excess.h); a0, a1, ag, as, b, c and d
// fitted once on spectra of proteins absent from databases of several sizes
// (doc/confidence-model.md). It depends on the spectrum and the database only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "confidence/cut_mass.h"

namespace tessaline::confidence {

// log Pr[Poisson(lambda) >= k], accurate far into the tail.
double logPoissonTail(double lambda, int k);

struct ModelConstants {
  double base = 0.0;                 // a0
  double perLogCut = 0.0;            // a1
  double perUnexplainedShift = 0.0;  // ag
  double perKnownUnit = 0.0;         // as
  double tailWeight = 1.0;           // b
  double perLogProtein = 1.0;        // c
  double perLadderExcess = 0.0;      // d
};

// Residues one byte each: codes[i] is the index of residue i's mass in masses.
struct ResidueCodes {
  std::vector<std::uint8_t> codes;
  std::vector<double> masses;
};

class RandomMatchModel {
 public:
  // residues: the residues of the decoy sequences, one after another;
  // proteins: the targets; shiftCountsTried: the pairs of numbers of
  // unexplained shifts and known PTM units each candidate is scored with.
  RandomMatchModel(ResidueCodes residues, std::size_t proteins, ModelConstants constants,
                   std::size_t shiftCountsTried = 1);
  // The same from the residues' masses (at most 256 distinct ones).
  RandomMatchModel(const std::vector<double>& residueMasses, std::size_t proteins, ModelConstants constants,
                   std::size_t shiftCountsTried = 1);

  // The mean number of cuts one random ladder explains, over residue masses
  // from 0 to residueMass (the precursor less water). cuts: ascending by mass.
  double expectedMatches(const std::vector<CutMass>& cuts, double residueMass) const;

  // How much of the spectrum is fragment ladders (ladder_excess.h), over the
  // distinct residue masses of the decoys. cuts: ascending by mass.
  double ladderExcessOf(const std::vector<CutMass>& cuts) const;

  // log10 of the E-value of `score` cuts explained with `unexplained` shifts
  // and `known` PTM units, for a spectrum with `cuts` cut masses and the
  // ladder excess `ladders`.
  double log10EValue(int score, int unexplained, int known, double lambda, std::size_t cuts,
                     double ladders = 0.0) const;

 private:
  ResidueCodes residues_;
  std::vector<double> distinctResidues_;
  double logProteins_;
  double logShiftCounts_;
  ModelConstants constants_;
};

}  // namespace tessaline::confidence
