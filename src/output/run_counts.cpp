#include "output/run_counts.h"

namespace tessaline::search {

RunCounts countRun(const std::vector<SpectrumResult>& results, const std::vector<SearchProtein>& proteins, double fdr) {
  RunCounts counts;
  for (const SpectrumResult& result : results) {
    if (!result.problem.empty()) ++counts.failed;
    if (result.best) ++counts.hits;
    if (result.best && result.qValue <= fdr)
      ++(proteins[result.best->protein].decoy ? counts.decoysAbove : counts.identified);
    counts.stats.fills += result.stats.fills;
    counts.stats.tooLarge += result.stats.tooLarge;
  }
  return counts;
}

}  // namespace tessaline::search
