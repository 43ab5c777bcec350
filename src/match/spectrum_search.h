// One spectrum against the database and its decoys: the filter ranks
// candidate proteins, the best and those close to it are aligned, and the
// proteoform with the smallest E-value over every aligned candidate and
// precursor is the spectrum's answer.
#pragma once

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
  SpectrumResult runOn(const SearchSpectrum& spectrum, FilterScratch& scratch) const;

  const std::vector<SearchProtein>& proteins_;
  const ProteoformMatcher& matcher_;
  const confidence::RandomMatchModel& model_;
  std::size_t keep_;
  std::uint64_t alignmentCells_;
  CandidateFilter filter_;
};

}  // namespace tessaline::search
