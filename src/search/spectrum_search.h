// One spectrum against the database and its decoys: the filter ranks
// candidate proteins, the best and those close to it are aligned, and the
// proteoform with the smallest E-value over every aligned candidate and
// precursor is the spectrum's answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/candidate_filter.h"
#include "search/fragment_index.h"
#include "search/identification.h"
#include "search/proteoform_match.h"
#include "search/search_protein.h"
#include "search/search_spectrum.h"

namespace tessaline::search {

struct SpectrumResult {
  std::optional<Identification> best;
  std::vector<FilterHit> candidates;  // of the first precursor
  MatchStats stats;
  std::string problem;  // why the spectrum could not be searched, when it could not
  double qValue = 1.0;  // of the best hit, over the run
};

class SpectrumSearch {
 public:
  SpectrumSearch(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                 const ProteoformMatcher& matcher, const confidence::RandomMatchModel& model,
                 std::size_t candidatesPerSpectrum);

  SpectrumResult run(const SearchSpectrum& spectrum, FilterScratch& scratch) const;

  const CandidateFilter& filter() const { return filter_; }

 private:
  const std::vector<SearchProtein>& proteins_;
  const ProteoformMatcher& matcher_;
  const confidence::RandomMatchModel& model_;
  std::size_t keep_;
  CandidateFilter filter_;
};

}  // namespace tessaline::search
