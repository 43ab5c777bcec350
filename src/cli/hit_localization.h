// Where the modifications of a run's best hits sit, weighed on several
// threads before the tables are written (tessaline-search and tessaline-merge
// alike, so that a merged run reads as the same run searched whole).
#pragma once

#include <vector>

#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "cli/run_inputs.h"

namespace tessaline::search {

void localizeHits(std::vector<SpectrumResult>& results, const std::vector<SearchSpectrum>& spectra,
                  const PreparedDatabase& database, double ppm, unsigned threads);

}  // namespace tessaline::search
