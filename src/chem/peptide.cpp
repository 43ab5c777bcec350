#include "chem/peptide.h"

#include <iostream>
#include <sstream>
#include <string_view>

#include "common/fatal_stop.h"
#include "common/number_scan.h"

namespace tessaline {
namespace {

constexpr int LAST_AMINO_ACID_INDEX = 23;

[[noreturn]] void stopAt(const std::string& text, std::size_t position, const std::string& reason) {
  std::cout << "Error parsing peptide string!" << std::endl;
  std::cout << text << std::endl;
  std::cout << std::string(position, ' ') << '^' << std::endl;
  std::cout << reason << std::endl;
  pauseAndExit(1);
}

bool isTrailingSpace(char c) { return c == '\n' || c == '\t' || c == ' '; }

std::string formatGapMass(double mass) {
  std::ostringstream text;
  text << mass;
  return text.str();
}

}  // namespace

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
    if (!opensToken(c)) stopAt(text, i, std::string("Bad token: ") + c);
    if (i == n - 1) {
      // The last character is read alone: a final "$" adds nothing, a final "B" is D.
      const int k = config.indexOfChar(c);
      if (k < cTermIndex || k > LAST_AMINO_ACID_INDEX) stopAt(text, i, std::string("Bad token: ") + c);
      if (k > cTermIndex) {
        residues.push_back(k);
        if (k == GAP_INDEX) gapBracketed.push_back(false);
      }
      break;
    }
    if (c == '[') {
      const std::size_t close = text.find(']', i + 1);
      if (close == std::string::npos || close >= n) stopAt(text, i, "(No terminating ']' found).");
      const std::string inside = text.substr(i + 1, close - i - 1);
      std::size_t pos = 0;
      double gap = 0.0;
      if (scanDouble(inside, pos, gap) != ScanResult::Ok || !(gap > 0.0)) {
        stopAt(text, i, "Bad gap string:" + inside);
      }
      gapMasses.push_back(gap);
      gapBracketed.push_back(true);
      residues.push_back(GAP_INDEX);
      i = close + 1;
      continue;
    }
    std::size_t end = i + 1;
    while (end < n && !opensToken(text[end])) ++end;
    std::size_t labelEnd = end;
    while (labelEnd > i + 1 && (text[labelEnd - 1] == ' ' || text[labelEnd - 1] == '\t')) --labelEnd;
    const std::string token = text.substr(i, labelEnd - i);
    const int k = config.labelToIndex(token);
    if (k == -1) stopAt(text, i, "Bad AA label: '" + token + "'");
    if (token[0] == '^') {
      nTermIndex = k;
      if (!residues.empty()) {
        std::cout << "Error: N-terminal should start peptide string: " << token << std::endl;
        pauseAndExit(1);
      }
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
