/*
 * Adds the extra residues to a residue table and checks sequences for letters outside the scored
 * set. Both functions read ADDED_RESIDUES, so a letter added there is weighed and accepted alike.
 */
#include "core/search_residues.h"

#include <algorithm>
#include <string_view>

namespace tessaline::search {

void addSearchResidues(Config& config) {
  for (const AddedResidue& residue : ADDED_RESIDUES) config.addResidue(residue.letter, residue.mass);
}

std::optional<char> firstUnscoredResidue(const std::string& sequence) {
  constexpr std::string_view AMINO_ACIDS = "ACDEFGHIKLMNPQRSTVWY";
  for (const char c : sequence) {
    const bool added = std::any_of(ADDED_RESIDUES.begin(), ADDED_RESIDUES.end(),
                                   [c](const AddedResidue& residue) { return residue.letter == c; });
    // Case matters: a lower-case 'a' is returned as unscored.
    if (!added && AMINO_ACIDS.find(c) == std::string_view::npos) return c;
  }
  return std::nullopt;
}

}  // namespace tessaline::search
