// What a run's summary counts: spectra with a hit, identified targets and
// decoys at the cut-off, spectra that could not be searched, alignments.
#pragma once

#include <cstddef>
#include <vector>

#include "confidence/identified.h"
#include "core/search_protein.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

struct RunCounts {
  std::size_t hits = 0;
  std::size_t identified = 0;   // target best hits that pass the cut-off
  std::size_t decoysAbove = 0;  // decoy best hits likewise
  std::size_t failed = 0;       // spectra with a problem
  MatchStats stats;
};

RunCounts countRun(const std::vector<SpectrumResult>& results, const std::vector<SearchProtein>& proteins,
                   const CutOff& cutOff);

}  // namespace tessaline::search
