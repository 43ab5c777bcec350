// The decoys a search's targets compete with.
#pragma once

#include <vector>

#include "chem/config.h"
#include "core/search_protein.h"

namespace tessaline::search {

// Appends one decoy per target (decoy_sequence.h), in the targets' order,
// leaving out a decoy whose sequence is a target's or an earlier decoy's, so
// that every sequence of the search is one protein.
void addDecoys(std::vector<SearchProtein>& proteins, const Config& config);

}  // namespace tessaline::search
