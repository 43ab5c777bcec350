#include "match/spectrum_search.h"

#include <algorithm>

#include "confidence/best_hits.h"

namespace tessaline::search {
namespace {

// Candidates are aligned while their filter score is within this fraction of
// the way from the best down to chance (near ties: paralogs, or nothing above
// chance)...
constexpr double NEAR_FRACTION = 0.1;
// ...and at most this many.
constexpr std::size_t MAX_ALIGNED = 3;

}  // namespace

bool decoyWinsTie(const Identification& target, const Identification& decoy) {
  // Equal E-values (the same score and shifts against the same spectrum)
  // happen on spectra of absent proteins: a rule that always picked one side
  // would tilt the competition by half of them.
  return (target.protein + decoy.protein) % 2 == 1;
}

SpectrumSearch::SpectrumSearch(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                               const ProteoformMatcher& matcher, const confidence::RandomMatchModel& model,
                               std::size_t candidatesPerSpectrum, std::uint64_t alignmentCells)
    : proteins_(proteins),
      matcher_(matcher),
      model_(model),
      keep_(candidatesPerSpectrum),
      alignmentCells_(alignmentCells),
      filter_(proteins, index, matcher.settings().nTermForms, matcher.ptms(), matcher.settings().ppm) {}

SpectrumResult SpectrumSearch::run(const SearchSpectrum& whole, FilterScratch& scratch) const {
  const double ppm = matcher_.settings().ppm;
  const std::optional<SearchedPeaks> bounded = boundedPeaks(whole.peaks, ppm);
  if (!bounded) return runOn(whole, scratch);
  SearchSpectrum spectrum = whole;
  spectrum.peaks = bounded->peaks;
  SpectrumResult result = runOn(spectrum, scratch);
  // Fragments name the peaks of the spectrum as read from its file.
  if (result.best) {
    for (MatchedFragment& fragment : result.best->fragments) {
      fragment.peak = bounded->indices[static_cast<std::size_t>(fragment.peak)];
    }
  }
  return result;
}

SpectrumResult SpectrumSearch::runOn(const SearchSpectrum& spectrum, FilterScratch& scratch) const {
  SpectrumResult result;
  const double ppm = matcher_.settings().ppm;
  // Each precursor's isotope shift, read once; the filter reads the first.
  std::vector<int> isotopeShifts;
  for (const double reported : spectrum.precursorMasses) {
    isotopeShifts.push_back(isotopeShiftOf(spectrum.peaks, ionsOf(spectrum.activation), reported, ppm));
  }
  const double mass = spectrum.precursorMasses.front() - isotopeShifts.front() * ISOTOPE_SPACING;
  CandidateRanking ranking = filter_.rank(spectrum.peaks, ionsOf(spectrum.activation), mass, keep_, scratch);
  result.candidates = std::move(ranking.candidates);
  // Targets and decoys are aligned apart, each side with the same rules and
  // the same bound on the cells its alignments fill, and its best hit kept.
  std::array<SpectrumResult, 2> sides;
  std::vector<std::optional<ChanceLevel>> chances(spectrum.precursorMasses.size());
  for (const bool decoy : {false, true}) {
    const Side side{decoy, ranking.noise[decoy]};
    alignSide(spectrum, isotopeShifts, result.candidates, side, chances, result.stats, sides[decoy]);
  }
  result.bestTargetLog10EValue = sides[0].bestTargetLog10EValue;
  result.bestDecoyLog10EValue = sides[1].bestDecoyLog10EValue;
  const std::optional<Identification>& target = sides[0].best;
  const std::optional<Identification>& decoy = sides[1].best;
  const bool decoyWins = decoy && (!target || decoy->log10EValue < target->log10EValue ||
                                   (decoy->log10EValue == target->log10EValue && decoyWinsTie(*target, *decoy)));
  SpectrumResult& winner = sides[decoyWins ? 1 : 0];
  result.best = std::move(winner.best);
  result.equivalents = std::move(winner.equivalents);
  return result;
}

void SpectrumSearch::alignSide(const SearchSpectrum& spectrum, const std::vector<int>& isotopeShifts,
                               const std::vector<FilterHit>& ranked, Side side,
                               std::vector<std::optional<ChanceLevel>>& chances, MatchStats& stats,
                               SpectrumResult& hits) const {
  const double ppm = matcher_.settings().ppm;
  std::vector<FilterHit> candidates;
  for (const FilterHit& hit : ranked) {
    if (proteins_[hit.protein].decoy == side.decoy) candidates.push_back(hit);
  }
  if (candidates.empty()) return;
  const double top = candidates.front().score;
  const double threshold = top - NEAR_FRACTION * (top - std::min<double>(side.noise, top));
  // The alignments of a side fill at most their bound together, and stop
  // when too little of it is left for a useful one.
  const std::uint64_t before = stats.cells;
  auto cellsLeft = [&] { return alignmentCells_ - std::min(alignmentCells_, stats.cells - before); };
  auto spent = [&] { return cellsLeft() < alignmentCells_ / SPENT_FRACTION; };
  for (std::size_t precursor = 0; precursor < spectrum.precursorMasses.size() && !spent(); ++precursor) {
    const int isotopeShift = isotopeShifts[precursor];
    const double corrected = spectrum.precursorMasses[precursor] - isotopeShift * ISOTOPE_SPACING;
    if (!chances[precursor]) chances[precursor] = chanceLevelOf(spectrum.peaks, ionsOf(spectrum.activation), corrected, ppm, model_);
    const ChanceLevel& chance = *chances[precursor];
    std::size_t aligned = 0;
    for (const FilterHit& hit : candidates) {
      // Proteins behind the side's best are not aligned. Every sequence is
      // one protein (repeats are merged, decoys repeat none), so each
      // candidate is aligned at most once.
      if (hit.score < threshold || aligned == MAX_ALIGNED || spent()) break;
      ++aligned;
      std::optional<Identification> id =
          matcher_.match(spectrum, precursor, isotopeShift, proteins_[hit.protein], chance, stats,
                         std::min(MAX_ALIGNMENT_CELLS, cellsLeft()));
      if (!id) continue;
      // Ties go to the earlier precursor, then the better filter rank.
      offerHit(hits, std::move(*id), proteins_, ppm);
    }
  }
}

}  // namespace tessaline::search
