// Peptide strings: residues by their one-character labels, "^" and "$" marks,
// and gaps of known mass written in brackets, as in "^AC[80.5]DE$".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "chem/config.h"

namespace tessaline {

// A peptide string that cannot be parsed, with the offending character.
class PeptideError : public std::runtime_error {
 public:
  enum class Kind {
    BadToken,          // token: the character, which cannot begin a residue or gap here
    BadLabel,          // token: the characters up to the next residue or gap, no label
    BadGap,            // token: the text between the brackets, no mass above 0
    NoClosingBracket,  // no "]" after the "[" at position
    NTermNotFirst,     // token: the N-terminal label, after a residue or gap
  };

  // text is the whole string parsed; position the 0-based offset of the fault.
  PeptideError(Kind kind, const std::string& text, std::size_t position, const std::string& token);

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }
  std::size_t position() const { return position_; }
  const std::string& token() const { return token_; }

 private:
  Kind kind_;
  std::string text_;
  std::size_t position_;
  std::string token_;
};

struct Peptide {
  double mass = 0.0;
  int nTermIndex = N_TERM_INDEX;
  int cTermIndex = C_TERM_INDEX;
  std::vector<int> residues;       // residue indices; a gap is GAP_INDEX
  std::vector<double> gapMasses;   // masses of the bracketed gaps, in order
  std::vector<bool> gapBracketed;  // one per gap in residues: bracketed, or written as "_"

  // Parses text into this peptide; throws PeptideError at the first fault.
  void parse(const Config& config, const std::string& text);
  // The canonical text, for example "A[80.5]C".
  std::string toText(const Config& config) const;
};

}  // namespace tessaline
