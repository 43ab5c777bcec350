// The confidence of a search's answers: the model of random matches for its
// database, and the q-values of a run's best hits.
#pragma once

#include <string>
#include <vector>

#include "confidence/random_match_model.h"
#include "search/proteoform_match.h"
#include "search/search_protein.h"
#include "search/spectrum_search.h"

namespace tessaline::search {

// Ladders from the decoys' residues, the targets and the shift counts the
// settings allow counted, and the constants fitted for this search.
confidence::RandomMatchModel randomMatchModelFor(const std::vector<SearchProtein>& proteins,
                                                 const MatchSettings& settings);

// Sets each result's q-value from the best hits of all spectra (targets and
// decoys competing, the most significant first).
void assignQValues(std::vector<SpectrumResult>& results, const std::vector<SearchProtein>& proteins);

// An E-value from its log10, in C's %.2e form ("3.16e-12"), however small.
std::string eValueText(double log10EValue);

// A q-value to four significant digits ("0.01234", "1").
std::string qValueText(double qValue);

}  // namespace tessaline::search
