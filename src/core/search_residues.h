// The residues the search scores: the twenty amino acids of the residue tables,
// and selenocysteine (U) and pyrrolysine (O), which the search adds to its own
// copy of the tables (the tessaline tool's tables keep the twenty). Letters
// that stand for more than one residue or for none known (X, B, Z, J) are not
// scored: a protein with one is left out.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "chem/config.h"

namespace tessaline::search {

struct AddedResidue {
  char letter;
  double mass;  // monoisotopic residue mass, daltons
};

inline constexpr std::array<AddedResidue, 2> ADDED_RESIDUES = {{
    {'U', 150.95364},  // selenocysteine, C3H5NOSe
    {'O', 237.14773},  // pyrrolysine, C12H19N3O2
}};

// Adds U and O to residue tables built by Config::buildAminoAcidTables, as
// residues and as labels.
void addSearchResidues(Config& config);

// The first letter of the sequence that is not a residue the search scores, or
// nothing.
std::optional<char> firstUnscoredResidue(const std::string& sequence);

}  // namespace tessaline::search
