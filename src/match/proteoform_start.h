// Where a proteoform of a protein begins: one of the N-terminal forms asked
// for, or a start after an N-terminal truncation.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "core/ion_types.h"
#include "core/n_term_form.h"
#include "core/search_protein.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

struct ProteoformStart {
  NTermForm form = NTermForm::NONE;
  int removed = 0;         // residues removed from the N-terminus
  double addedMass = 0.0;  // put on the new N-terminus (an acetyl)
};

// The start the spectrum supports best, or nothing when no form applies and
// no truncation is supported. Every start the forms allow and every start
// after a truncation is scored by the cuts on its diagonal and, after a step
// of one known PTM (of masses knownMasses), on that diagonal moved by the
// PTM: a modification near the N-terminus leaves few cuts on the start's own
// diagonal. Ties: the forms in the order asked, then truncations from the
// N-terminus on.
std::optional<ProteoformStart> bestStartOf(const SearchProtein& protein, const std::vector<Peak>& peaks,
                                           std::span<const Ion> ions, double precursorMass, double ppm, const std::vector<NTermForm>& forms,
                                           const std::vector<double>& knownMasses);

}  // namespace tessaline::search
