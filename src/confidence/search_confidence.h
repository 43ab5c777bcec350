// The confidence of a search's answers: the model of random matches for its
// database, and the q-values of a run's best hits.
#pragma once

#include <vector>

#include "confidence/random_match_model.h"
#include "core/search_protein.h"
#include "core/search_settings.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

// Ladders from the decoys' residues, the targets and the shift counts the
// settings allow counted, and the constants fitted for this search.
confidence::RandomMatchModel randomMatchModelFor(const std::vector<SearchProtein>& proteins,
                                                 const SearchSettings& settings);

// Sets each result's q-value from the best hits of all spectra (targets and
// decoys competing, the most significant first).
void assignQValues(std::vector<SpectrumResult>& results, const std::vector<SearchProtein>& proteins);

}  // namespace tessaline::search
