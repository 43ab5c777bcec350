// One spectrum against the database: the filter picks candidate proteins, each
// is aligned, and the best proteoform over every candidate and precursor is
// the spectrum's answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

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
};

class SpectrumSearch {
 public:
  SpectrumSearch(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                 const ProteoformMatcher& matcher, std::size_t candidatesPerSpectrum)
      : proteins_(proteins), index_(index), matcher_(matcher), keep_(candidatesPerSpectrum) {}

  SpectrumResult run(const SearchSpectrum& spectrum, FilterScratch& scratch) const;

  // The score that ranks answers: matched peaks less what the shifts cost.
  int rankScore(const Identification& id) const;

 private:
  const std::vector<SearchProtein>& proteins_;
  const FragmentIndex& index_;
  const ProteoformMatcher& matcher_;
  std::size_t keep_;
};

}  // namespace tessaline::search
