#include "cli/hit_localization.h"

#include <atomic>

#include "localization/site_localization.h"
#include "match/search_run.h"

namespace tessaline::search {

void localizeHits(std::vector<SpectrumResult>& results, const std::vector<SearchSpectrum>& spectra,
                  const PreparedDatabase& database, double ppm, unsigned threads) {
  std::atomic<std::size_t> next{0};
  runOnThreads(threads, [&] {
    for (std::size_t i = next++; i < results.size(); i = next++) {
      if (!results[i].best) continue;
      Identification& id = *results[i].best;
      const SearchSpectrum& spectrum = spectra[id.spectrum];
      const LocalizationInputs inputs{spectrum.peaks, ionsOf(spectrum.activation), ppm, database.ptms,
                                      database.config};
      localize(id, database.proteins[id.protein], inputs);
    }
  });
}

}  // namespace tessaline::search
