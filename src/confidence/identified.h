// What counts as identified: a spectrum's best hit whose q-value over the run
// is at most the FDR cut-off, the cut-off included, when it is a target. A
// decoy hit that passes the same cut-off is a false identification the
// decoys stand for.
#pragma once

#include <vector>

#include "core/search_protein.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

// The cut-off when none is given.
inline constexpr double DEFAULT_FDR = 0.01;

inline bool passesCutOff(const SpectrumResult& result, double fdr) { return result.best && result.qValue <= fdr; }

inline bool identified(const SpectrumResult& result, const std::vector<SearchProtein>& proteins, double fdr) {
  return passesCutOff(result, fdr) && !proteins[result.best->protein].decoy;
}

}  // namespace tessaline::search
