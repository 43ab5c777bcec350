// Peptide strings: residues by their one-character labels, "^" and "$" marks,
// and gaps of known mass written in brackets, as in "^AC[80.5]DE$".
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"

namespace tessaline {

struct Peptide {
  double mass = 0.0;
  int nTermIndex = N_TERM_INDEX;
  int cTermIndex = C_TERM_INDEX;
  std::vector<int> residues;       // residue indices; a gap is GAP_INDEX
  std::vector<double> gapMasses;   // masses of the bracketed gaps, in order
  std::vector<bool> gapBracketed;  // one per gap in residues: bracketed, or written as "_"

  // Parses text into this peptide; any error stops the run with a caret under
  // the offending character.
  void parse(const Config& config, const std::string& text);
  // The canonical text, for example "A[80.5]C".
  std::string toText(const Config& config) const;
};

}  // namespace tessaline
