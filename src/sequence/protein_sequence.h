// The protein of a run, read from its sequence file.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"

namespace tessaline {

// One entry of the "#MODS" line: a known modification said to sit on a residue.
struct DeclaredMod {
  int ptmIndex = -1;      // index into Config::ptms
  int residueIndex = -1;  // residue index of the label written
  int position = -1;      // as written; -1 when not given
};

struct ProteinSequence {
  std::vector<int> residues;  // residue indices in protein order
  const Config* config = nullptr;
  std::vector<DeclaredMod> declaredMods;
  std::string name;  // header text after ">"
  std::string text;  // canonical text of all sequence lines

  // Reads the file; false (after a warning) when it holds no characters at all.
  // Stops the run when the file cannot be opened or a line is faulty.
  bool read(const std::string& path, const Config& readConfig);
  // P(0) = 0 and P(k) = P(k-1) + mass of residue k; a gap weighs 9999.999.
  void prefixMasses(std::vector<double>& out) const;
  // Sum of all residue masses, without water.
  double totalMass() const;
};

}  // namespace tessaline
