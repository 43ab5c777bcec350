// The chemistry context of a run: residue tables, label index and known PTMs.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "chem/ptm_definition.h"

namespace tessaline {

constexpr int NO_INDEX = -999999;
constexpr int N_TERM_INDEX = 0;
constexpr int C_TERM_INDEX = 1;
constexpr int GAP_INDEX = 2;
constexpr int X_INDEX = 3;
constexpr int NUM_RESIDUE_INDICES = 24;
// The tables have room past the 24 for residues a client adds to its own copy
// (Config::addResidue): the search adds selenocysteine and pyrrolysine. The
// tables built by buildAminoAcidTables hold the 24 only.
constexpr int MAX_RESIDUE_INDICES = 26;
constexpr int NUM_CHAR_CODES = 255;

// The name of the PTM definition file, looked for in the working directory.
inline constexpr const char* PTM_FILE_NAME = "TopDownPTMs.txt";

struct Config {
  std::array<int, NUM_CHAR_CODES> charToIndex{};
  std::array<double, MAX_RESIDUE_INDICES> indexToMass{};
  std::array<char, MAX_RESIDUE_INDICES> indexToChar{};
  std::array<std::string, MAX_RESIDUE_INDICES> labels;
  int numResidues = NUM_RESIDUE_INDICES;  // indices in use, from 0
  std::map<std::string, int> labelIndex;
  std::vector<PtmDefinition> ptms;
  bool ptmsLoaded = false;

  // Builds the tables and the label index, then reads "TopDownPTMs.txt" of the
  // working directory (readPtmFile).
  void init();
  void buildAminoAcidTables();
  // Gives the character c the next residue index, with this mass and c as its
  // label (in labelIndex too), and returns it; -1, changing nothing, when the
  // tables are full or c already has an index or a label.
  int addResidue(char c, double mass);
  // Unless ptmsLoaded, replaces `ptms` with the definitions of the file
  // (readPtmDefinitions in chem/ptm_file.h) and sets ptmsLoaded. Throws what
  // that throws, leaving `ptms` as it was.
  void readPtmFile(const std::string& path);

  // Residue index of a label (exact, case-sensitive), or -1.
  int labelToIndex(const std::string& label) const;
  // Index in `ptms` of the first definition with exactly this name, or -1.
  int findPtm(const std::string& name) const;
  // Residue index of one character of a peptide string, or NO_INDEX.
  int indexOfChar(char c) const {
    const auto code = static_cast<unsigned char>(c);
    return code < NUM_CHAR_CODES ? charToIndex[code] : NO_INDEX;
  }
};

}  // namespace tessaline
