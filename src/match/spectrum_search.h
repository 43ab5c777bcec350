// One spectrum against the database and its decoys: the filter ranks
// candidate proteins, the best and those close to it are aligned, and the
// proteoform with the smallest E-value over every aligned candidate and
// precursor is the spectrum's answer.
#pragma once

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

namespace tessaline::search {

class SpectrumSearch {
 public:
  SpectrumSearch(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                 const ProteoformMatcher& matcher, const confidence::RandomMatchModel& model,
                 std::size_t candidatesPerSpectrum);

  SpectrumResult run(const SearchSpectrum& spectrum, FilterScratch& scratch) const;

 private:
  const std::vector<SearchProtein>& proteins_;
  const ProteoformMatcher& matcher_;
  const confidence::RandomMatchModel& model_;
  std::size_t keep_;
  CandidateFilter filter_;
};

}  // namespace tessaline::search
