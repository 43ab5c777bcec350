// What counts as identified: a spectrum's best hit that passes the run's
// cut-off, the cut-off value included, when it is a target. A decoy hit that
// passes the same cut-off is a false identification the decoys stand for.
//
// The cut-off is the q-value at most the FDR. A run whose spectra are too
// few for that FDR (fewer spectra with a target hit than 1 / FDR, rounded up:
// then even a run of nothing but correct targets gets no q-value under the
// FDR) is cut at an E-value of 0.01 instead. An E-value cut-off given
// replaces the FDR.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "core/search_protein.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

// The FDR when none is given.
inline constexpr double DEFAULT_FDR = 0.01;
// The E-value cut-off of a run too small for its FDR.
inline constexpr double SMALL_RUN_E_VALUE = 0.01;

struct CutOff {
  bool byEValue = false;  // E-value at most `value`, or q-value at most `value`
  double value = DEFAULT_FDR;
  // An E-value cut-off taken because the run is too small for the FDR; the
  // FDR it would have had.
  bool smallRun = false;
  double fdr = DEFAULT_FDR;
  std::size_t spectraWithTargetHit = 0;  // what a small run was found small by

  static CutOff qValueAtMost(double fdr) { return {false, fdr, false, fdr, 0}; }
  static CutOff eValueAtMost(double eValue) { return {true, eValue, false, DEFAULT_FDR, 0}; }
};

// The fewest spectra with a target hit that an FDR can be estimated on.
inline std::size_t fewestSpectraFor(double fdr) {
  // 1 / 0.01 is 100 in doubles, but guard against a quotient a hair over.
  return static_cast<std::size_t>(std::ceil(1.0 / fdr - 1e-9));
}

// The cut-off of a run (or of all the runs that share their q-values) with
// this many spectra whose hits include a target.
inline CutOff cutOffFor(double fdr, std::optional<double> eValue, std::size_t spectraWithTargetHit) {
  if (eValue) return CutOff::eValueAtMost(*eValue);
  if (spectraWithTargetHit >= fewestSpectraFor(fdr)) return CutOff::qValueAtMost(fdr);
  return {true, SMALL_RUN_E_VALUE, true, fdr, spectraWithTargetHit};
}

inline std::size_t spectraWithTargetHit(const std::vector<SpectrumResult>& results) {
  std::size_t count = 0;
  for (const SpectrumResult& result : results) count += result.bestTargetLog10EValue.has_value() ? 1 : 0;
  return count;
}

inline bool passesCutOff(const SpectrumResult& result, const CutOff& cutOff) {
  if (!result.best) return false;
  return cutOff.byEValue ? result.best->log10EValue <= std::log10(cutOff.value) : result.qValue <= cutOff.value;
}

inline bool identified(const SpectrumResult& result, const std::vector<SearchProtein>& proteins, const CutOff& cutOff) {
  return passesCutOff(result, cutOff) && !proteins[result.best->protein].decoy;
}

}  // namespace tessaline::search
