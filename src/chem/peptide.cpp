/*
 * Converts peptide strings to residue indices with a total mass, and back to text. The parser
 * walks the string token by token, where a token starts at a character with a residue index or at
 * "[". Three lists are filled in step: every gap puts GAP_INDEX in residues and a flag in
 * gapBracketed, and a bracketed one also puts its mass in gapMasses. The mass sum and the text
 * output replay those lists in the same order, so they must stay aligned.
 */
#include "chem/peptide.h"

#include <sstream>
#include <string_view>

#include "common/input_error.h"
#include "common/number_scan.h"

namespace tessaline {
namespace {

constexpr int LAST_AMINO_ACID_INDEX = 23;

std::string describe(PeptideError::Kind kind, const std::string& token) {
  switch (kind) {
    case PeptideError::Kind::BadToken:
      return "unexpected character " + quotedForMessage(token);
    case PeptideError::Kind::BadLabel:
      return "unknown residue label " + quotedForMessage(token);
    case PeptideError::Kind::BadGap:
      return "bad gap mass " + quotedForMessage(token);
    case PeptideError::Kind::NoClosingBracket:
      return "no closing ']'";
    case PeptideError::Kind::NTermNotFirst:
      return "the N-terminal mark " + quotedForMessage(token) + " does not open it";
  }
  return {};
}

[[noreturn]] void fail(PeptideError::Kind kind, const std::string& text, std::size_t position,
                       const std::string& token = {}) {
  throw PeptideError(kind, text, position, token);
}

bool isTrailingSpace(char c) { return c == '\n' || c == '\t' || c == ' '; }

// Writes with the default stream precision of six significant digits, so 80.5 stays "80.5" but
// 1234.5678 becomes "1234.57". Parsing that text again can give a slightly different mass.
std::string formatGapMass(double mass) {
  std::ostringstream text;
  text << mass;
  return text.str();
}

}  // namespace

PeptideError::PeptideError(Kind kind, const std::string& text, std::size_t position, const std::string& token)
    : std::runtime_error("peptide string " + quotedForMessage(text) + ", column " + std::to_string(position + 1) +
                         ": " + describe(kind, token)),
      kind_(kind),
      text_(text),
      position_(position),
      token_(token) {}

// The old residues and gaps are dropped before reading starts, and mass is set only at the end.
// After a PeptideError the peptide therefore holds the tokens read so far beside its previous
// mass.
void Peptide::parse(const Config& config, const std::string& text) {
  nTermIndex = N_TERM_INDEX;
  cTermIndex = C_TERM_INDEX;
  residues.clear();
  gapMasses.clear();
  gapBracketed.clear();

  std::size_t n = text.size();
  while (n > 0 && isTrailingSpace(text[n - 1])) --n;
  auto opensToken = [&](char c) { return config.indexOfChar(c) != NO_INDEX || c == '['; };

  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (!opensToken(c)) fail(PeptideError::Kind::BadToken, text, i, std::string(1, c));
    if (i == n - 1) {
      // The last character is read alone: a final "$" adds nothing, a final "B" is D.
      const int k = config.indexOfChar(c);
      // cTermIndex is still C_TERM_INDEX here, because the branch that changes it leaves the loop.
      // A final "^" (index 0) and a final "[" (NO_INDEX, far below 0) both fail the lower bound,
      // and indices of added residues fail the upper one.
      if (k < cTermIndex || k > LAST_AMINO_ACID_INDEX) {
        fail(PeptideError::Kind::BadToken, text, i, std::string(1, c));
      }
      if (k > cTermIndex) {
        residues.push_back(k);
        if (k == GAP_INDEX) gapBracketed.push_back(false);
      }
      break;
    }
    if (c == '[') {
      const std::size_t close = text.find(']', i + 1);
      if (close == std::string::npos || close >= n) fail(PeptideError::Kind::NoClosingBracket, text, i);
      const std::string inside = text.substr(i + 1, close - i - 1);
      std::size_t pos = 0;
      double gap = 0.0;
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // masses.
      if (scanDouble(inside, pos, gap) != ScanResult::Ok || !(gap > 0.0)) {
        fail(PeptideError::Kind::BadGap, text, i, inside);
      }
      gapMasses.push_back(gap);
      gapBracketed.push_back(true);
      residues.push_back(GAP_INDEX);
      i = close + 1;
      continue;
    }
    // Characters that open no token are taken into the current label: "A C" gives "A " and then
    // "A" once the blank is cut, while "A(x)C" gives "A(x)", which fails as an unknown label.
    std::size_t end = i + 1;
    while (end < n && !opensToken(text[end])) ++end;
    std::size_t labelEnd = end;
    while (labelEnd > i + 1 && (text[labelEnd - 1] == ' ' || text[labelEnd - 1] == '\t')) --labelEnd;
    const std::string token = text.substr(i, labelEnd - i);
    const int k = config.labelToIndex(token);
    if (k == -1) fail(PeptideError::Kind::BadLabel, text, i, token);
    if (token[0] == '^') {
      nTermIndex = k;
      if (!residues.empty()) fail(PeptideError::Kind::NTermNotFirst, text, i, token);
    } else if (token[0] == '$') {
      cTermIndex = k;
      break;
    } else {
      residues.push_back(k);
      if (k == GAP_INDEX) gapBracketed.push_back(false);
    }
    i = end;
  }

  mass = config.indexToMass[nTermIndex];
  std::size_t gap = 0;
  std::size_t bracketed = 0;
  for (const int residue : residues) {
    // gap counts all gaps and bracketed only those with a mass of their own; the short circuit
    // moves gap on at gaps alone. For "A_[80.5]C" the flags are false, true: "_" weighs 9999.999
    // from the table, the bracket 80.5, and the total is 10254.5453.
    if (residue == GAP_INDEX && gapBracketed[gap++]) {
      mass += gapMasses[bracketed++];
    } else {
      mass += config.indexToMass[residue];
    }
  }
  mass += config.indexToMass[cTermIndex];
}

std::string Peptide::toText(const Config& config) const {
  std::string text;
  // The plain marks are left out, so "^AC[80.5]DE$" comes back as "AC[80.5]DE".
  if (nTermIndex > N_TERM_INDEX) text += config.labels[nTermIndex];
  std::size_t gap = 0;
  std::size_t bracketed = 0;
  for (const int residue : residues) {
    if (residue == GAP_INDEX && gapBracketed[gap++]) {
      text += '[';
      text += formatGapMass(gapMasses[bracketed++]);
      text += ']';
    } else {
      text += config.labels[residue];
    }
  }
  if (cTermIndex > C_TERM_INDEX) text += config.labels[cTermIndex];
  return text;
}

}  // namespace tessaline
