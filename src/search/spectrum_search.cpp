#include "search/spectrum_search.h"

namespace tessaline::search {
namespace {

// A candidate is aligned when its filter score is at least this fraction
// (one over the divisor) of the best candidate's.
constexpr std::uint32_t ALIGNED_FRACTION_DIVISOR = 2;

}  // namespace

int SpectrumSearch::rankScore(const Identification& id) const {
  const MatchSettings& settings = matcher_.settings();
  return id.score - id.generalShifts * settings.generalShiftCost - id.specificUnits * settings.specificUnitCost;
}

SpectrumResult SpectrumSearch::run(const SearchSpectrum& spectrum, FilterScratch& scratch) const {
  SpectrumResult result;
  const double ppm = matcher_.settings().ppm;
  result.candidates = index_.topProteins(spectrum.peaks, spectrum.precursorMasses.front(), ppm, keep_, scratch);
  for (std::size_t precursor = 0; precursor < spectrum.precursorMasses.size(); ++precursor) {
    const int isotopeShift = isotopeShiftOf(spectrum.peaks, spectrum.precursorMasses[precursor], ppm);
    for (const FilterHit& hit : result.candidates) {
      // Proteins far behind the filter's best are not aligned.
      if (hit.score * ALIGNED_FRACTION_DIVISOR < result.candidates.front().score) break;
      std::optional<Identification> id =
          matcher_.match(spectrum, precursor, isotopeShift, proteins_[hit.protein], result.stats);
      if (!id) continue;
      // Ties go to the earlier precursor, then the better filter rank.
      if (!result.best || rankScore(*id) > rankScore(*result.best)) result.best = std::move(id);
    }
  }
  return result;
}

}  // namespace tessaline::search
