// Where the modifications of a run's best hits sit, weighed on several
// threads before the tables are written (tessaline-search and tessaline-merge
// alike, so that a merged run reads as the same run searched whole).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "cli/run_inputs.h"

namespace tessaline::search {

// Returns how many hits have a range of modifications whose placements were
// too many to weigh (those are reported on their ranges).
std::size_t localizeHits(std::vector<SpectrumResult>& results, const std::vector<SearchSpectrum>& spectra,
                         const PreparedDatabase& database, double ppm, unsigned threads);

// The warning for those hits, or nothing when there are none.
std::string unweighedWarning(std::size_t hits);

}  // namespace tessaline::search
