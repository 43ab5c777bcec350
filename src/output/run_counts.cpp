/*
 * Tallies a search's results in one pass, adding up the match statistics of every spectrum, with
 * or without a hit.
 */
#include "output/run_counts.h"

#include "confidence/identified.h"

namespace tessaline::search {

RunCounts countRun(const std::vector<SpectrumResult>& results, const std::vector<SearchProtein>& proteins,
                   const CutOff& cutOff) {
  RunCounts counts;
  for (const SpectrumResult& result : results) {
    if (!result.problem.empty()) ++counts.failed;
    if (result.best) ++counts.hits;
    if (identified(result, proteins, cutOff)) {
      ++counts.identified;
    } else if (passesCutOff(result, cutOff)) {
      // Reached only by results that pass the cut-off without being identified.
      ++counts.decoysAbove;
    }
    counts.stats.fills += result.stats.fills;
    counts.stats.tooLarge += result.stats.tooLarge;
  }
  return counts;
}

}  // namespace tessaline::search
