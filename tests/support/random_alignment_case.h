// Small random alignment inputs for the differential tests of the fill: a
// protein of a few residues of few kinds (so that diagonals cross often), some
// definitions, and candidates at the cuts of a modified form plus noise.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "chem/config.h"
#include "sequence/protein_sequence.h"
#include "spectrum/cut_candidate.h"
#include "support/fixtures.h"

namespace tessaline::testing {

struct RandomAlignmentCase {
  ProteinSequence protein;
  std::vector<CutCandidate> candidates;
  std::vector<PtmDefinition> ptms;
  std::vector<double> prefix;
};

struct RandomCaseShape {
  std::string alphabet = "GASKT";
  int maxResidues = 7;
  // Ties made likely: candidates repeated at the same cut mass, two
  // definitions of one mass on different residues, and the alphabet's residues
  // of equal mass (L and I) where it holds them.
  bool ties = false;
};

inline int uniform(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

inline RandomAlignmentCase makeRandomCase(const Config& config, std::mt19937& random,
                                          const RandomCaseShape& shape = {}) {
  const std::string& alphabet = shape.alphabet;
  RandomAlignmentCase c;
  const int n = uniform(random, 1, shape.maxResidues);
  std::string text;
  for (int i = 0; i < n; ++i) text += alphabet[uniform(random, 0, static_cast<int>(alphabet.size()) - 1)];
  c.protein = proteinOf(config, text);
  c.protein.prefixMasses(c.prefix);

  const int K = config.labelToIndex("K");
  const int S = config.labelToIndex("S");
  const int T = config.labelToIndex("T");
  c.ptms = {ptm({K}, 14.01565, "Me"), ptm({S, T}, 79.96633, "Ph"), ptm({N_TERM_INDEX}, 42.01057, "Ac", PtmRegion::N_TERM),
            ptm({K}, 28.0313, "Me2")};
  if (shape.ties) c.ptms.push_back(ptm({S}, 14.01565, "MeS"));
  const std::vector<double> shifts = {0.0, 14.01565, 79.96633, 42.01057, 28.0313, 37.5, -11.25};
  std::vector<double> cuts;
  double carried = 0.0;
  for (int p = 1; p < n; ++p) {
    if (uniform(random, 0, 3) == 0) carried += shifts[uniform(random, 0, 6)];
    if (uniform(random, 0, 2) != 0) cuts.push_back(c.prefix[p] + carried);
  }
  const int noise = uniform(random, 0, 4);
  for (int i = 0; i < noise; ++i) cuts.push_back(std::uniform_real_distribution<double>(1.0, 700.0)(random));
  if (shape.ties) {
    const std::size_t real = cuts.size();
    for (std::size_t i = 0; i < real; ++i) {
      if (uniform(random, 0, 2) == 0) cuts.push_back(cuts[i]);
    }
  }
  if (uniform(random, 0, 3) == 0) carried += shifts[uniform(random, 0, 6)];
  const double total = c.prefix[n] + carried;
  c.candidates.push_back(boundary(0.0, 0.02));
  c.candidates.push_back(boundary(total, 0.02));
  for (const double cut : cuts) {
    if (cut > 0.0 && cut < total) c.candidates.push_back(peakCandidate(cut, 0.02));
  }
  std::stable_sort(c.candidates.begin(), c.candidates.end(),
                   [](const CutCandidate& a, const CutCandidate& b) { return a.cutMass < b.cutMass; });
  return c;
}

}  // namespace tessaline::testing
