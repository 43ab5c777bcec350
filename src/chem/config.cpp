/*
 * Fills the lookup tables that turn residue characters and labels into indices, and indices into
 * masses. The fixed table is laid out first, the label index is derived from it, and the PTM file
 * is read last, because its residue labels are resolved through that index. Residues added later
 * go into the same tables, behind the fixed ones.
 */
#include "chem/config.h"

namespace tessaline {
namespace {

struct ResidueRow {
  char label;
  double mass;
};

// Residue indices in their fixed order: the four marks, then the twenty amino
// acids. Monoisotopic residue masses in daltons; a gap weighs a placeholder.
constexpr ResidueRow RESIDUE_TABLE[NUM_RESIDUE_INDICES] = {
    {'^', 0.0},       {'$', 0.0},       {'_', 9999.999},  {'X', 113.08406}, {'A', 71.03711},
    {'R', 156.10111}, {'N', 114.04293}, {'D', 115.02694}, {'C', 103.00919}, {'Q', 128.05858},
    {'E', 129.04259}, {'G', 57.02146},  {'H', 137.05891}, {'I', 113.08406}, {'L', 113.08406},
    {'K', 128.09496}, {'M', 131.04049}, {'F', 147.06841}, {'P', 97.05276},  {'S', 87.03203},
    {'T', 101.04768}, {'W', 186.07931}, {'Y', 163.06333}, {'V', 99.06841},
};

constexpr int ASPARTIC_ACID_INDEX = 7;

}  // namespace

void Config::buildAminoAcidTables() {
  charToIndex.fill(NO_INDEX);
  indexToMass.fill(0.0);
  indexToChar.fill('\0');
  labels.fill(std::string());
  numResidues = NUM_RESIDUE_INDICES;
  for (int i = 0; i < NUM_RESIDUE_INDICES; ++i) {
    indexToChar[i] = RESIDUE_TABLE[i].label;
    indexToMass[i] = RESIDUE_TABLE[i].mass;
    labels[i] = std::string(1, RESIDUE_TABLE[i].label);
    // The cast keeps a char with a negative value from becoming a negative array offset.
    charToIndex[static_cast<unsigned char>(RESIDUE_TABLE[i].label)] = i;
  }
  // B (aspartic acid or asparagine) reads as D where a string is read by character.
  charToIndex[static_cast<unsigned char>('B')] = ASPARTIC_ACID_INDEX;
}

void Config::init() {
  buildAminoAcidTables();
  labelIndex.clear();
  for (int i = 0; i < NUM_RESIDUE_INDICES; ++i) labelIndex.emplace(labels[i], i);
  // Cleared so that readPtmFile reads the file again on a repeated init instead of returning at
  // once.
  ptmsLoaded = false;
  readPtmFile(PTM_FILE_NAME);
}

int Config::addResidue(char c, double mass) {
  const std::string label(1, c);
  const bool inTable = static_cast<unsigned char>(c) < NUM_CHAR_CODES;
  // The tables have no slot for character code 255, so inTable guards the write to charToIndex
  // below. With 24 indices in use, two additions get 24 and 25 and a third gets -1. 'B' is refused
  // too, since it already maps to D.
  if (!inTable || numResidues == MAX_RESIDUE_INDICES || indexOfChar(c) != NO_INDEX || labelIndex.count(label) != 0)
    return -1;
  const int index = numResidues++;
  indexToMass[index] = mass;
  indexToChar[index] = c;
  labels[index] = label;
  charToIndex[static_cast<unsigned char>(c)] = index;
  labelIndex.emplace(label, index);
  return index;
}

int Config::labelToIndex(const std::string& label) const {
  const auto found = labelIndex.find(label);
  return found == labelIndex.end() ? -1 : found->second;
}

int Config::findPtm(const std::string& name) const {
  for (std::size_t i = 0; i < ptms.size(); ++i) {
    if (ptms[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace tessaline
