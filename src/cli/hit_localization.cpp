/*
 * Weighs the modification sites of the best hits in place, several threads drawing result indexes
 * from one shared counter, then counts the hits left with an unlocalized group. That count is what
 * the warning text is built from.
 */
#include "cli/hit_localization.h"

#include <algorithm>
#include <atomic>

#include "localization/placements.h"
#include "localization/site_localization.h"
#include "match/search_run.h"

namespace tessaline::search {

std::size_t localizeHits(std::vector<SpectrumResult>& results, const std::vector<SearchSpectrum>& spectra,
                         const PreparedDatabase& database, double ppm, unsigned threads) {
  std::atomic<std::size_t> next{0};
  runOnThreads(threads, [&] {
    // The atomic next++ gives each index to one thread, so no two threads change the same hit and
    // no lock is needed.
    for (std::size_t i = next++; i < results.size(); i = next++) {
      if (!results[i].best) continue;
      Identification& id = *results[i].best;
      const SearchSpectrum& spectrum = spectra[id.spectrum];
      const LocalizationInputs inputs{spectrum.peaks, ionsOf(spectrum.activation), ppm, database.ptms,
                                      database.config};
      localize(id, database.proteins[id.protein], inputs);
    }
  });
  std::size_t unweighed = 0;
  for (const SpectrumResult& result : results) {
    if (!result.best) continue;
    const std::vector<SiteGroup>& sites = result.best->sites;
    // Counts hits, not groups: two unlocalized groups in one hit add 1.
    unweighed += std::any_of(sites.begin(), sites.end(), [](const SiteGroup& g) { return !g.localized(); }) ? 1 : 0;
  }
  return unweighed;
}

std::string unweighedWarning(std::size_t hits) {
  if (hits == 0) return {};
  return std::to_string(hits) + (hits == 1 ? " hit has" : " hits have") +
         " modifications with more than " + std::to_string(MAX_PLACEMENTS) +
         " placements over their range; they are reported on the range, unweighed";
}

}  // namespace tessaline::search
