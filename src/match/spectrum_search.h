// One spectrum against the database and its decoys: the filter ranks
// candidate proteins, the best and those close to it are aligned, and the
// proteoform with the smallest E-value over every aligned candidate and
// precursor is the spectrum's answer. Targets and decoys are ranked and
// aligned apart under the same rules and bounds, so that on a spectrum of a
// protein absent from the database a decoy wins as often as a target.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/identification.h"
#include "core/search_protein.h"
#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "filter/candidate_filter.h"
#include "filter/fragment_index.h"
#include "match/proteoform_match.h"
#include "match/search_bounds.h"

namespace tessaline::search {

// Which side a tie between the best target and the best decoy goes to: a
// fair coin, the parity of their database positions, so that on spectra of
// absent proteins ties favour neither side; the same pair always gets the
// same answer.
bool decoyWinsTie(const Identification& target, const Identification& decoy);

class SpectrumSearch {
 public:
  // alignmentCells: the cells the alignments of one spectrum fill at most
  // together (match/search_bounds.h).
  SpectrumSearch(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                 const ProteoformMatcher& matcher, const confidence::RandomMatchModel& model,
                 std::size_t candidatesPerSpectrum, std::uint64_t alignmentCells = MAX_SPECTRUM_ALIGNMENT_CELLS);

  // The spectrum's peaks within the bounds of match/search_bounds.h are
  // searched; fragments name the spectrum's own peaks.
  SpectrumResult run(const SearchSpectrum& spectrum, FilterScratch& scratch) const;

 private:
  struct Side {
    bool decoy = false;
    std::uint32_t noise = 0;  // the filter score chance reaches on this side
  };

  SpectrumResult runOn(const SearchSpectrum& spectrum, FilterScratch& scratch) const;
  // Offers the hits of the candidates of `ranked` on one side to `hits`;
  // the cells their alignments fill are added to stats.
  // chances: each precursor's chance level, read the first time a side
  // aligns against it and kept for the other side.
  void alignSide(const SearchSpectrum& spectrum, const std::vector<int>& isotopeShifts,
                 const std::vector<FilterHit>& ranked, Side side, std::vector<std::optional<ChanceLevel>>& chances,
                 MatchStats& stats, SpectrumResult& hits) const;

  const std::vector<SearchProtein>& proteins_;
  const ProteoformMatcher& matcher_;
  const confidence::RandomMatchModel& model_;
  std::size_t keep_;
  std::uint64_t alignmentCells_;
  CandidateFilter filter_;
};

}  // namespace tessaline::search
