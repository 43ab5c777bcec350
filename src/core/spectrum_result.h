// What the search of one spectrum gives: the candidates the filter kept, the
// best identification over them, what it cost, and the q-value the run later
// gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/identification.h"

namespace tessaline::search {

struct FilterHit {
  std::uint32_t protein = 0;  // SearchProtein::order
  std::uint32_t score = 0;    // matched peaks (or cut masses), as the filter counts them
};

struct MatchStats {
  std::uint64_t fills = 0;
  std::uint64_t tooLarge = 0;
  std::uint64_t cells = 0;  // filled by the alignments (match/search_bounds.h), while searching only
};

struct SpectrumResult {
  // The more significant of the best target hit and the best decoy hit (a
  // tie by a fair coin, match/spectrum_search.h).
  std::optional<Identification> best;
  std::vector<FilterHit> candidates;  // of the first precursor
  MatchStats stats;
  std::string problem;  // why the spectrum could not be searched, when it could not
  double qValue = 1.0;  // of the best hit, over the run
  // The log10 E-values of the best target hit and of the best decoy hit among
  // those aligned, whichever of them is the best; none without such a hit.
  std::optional<double> bestTargetLog10EValue;
  std::optional<double> bestDecoyLog10EValue;
  // Other proteins whose hit explains the spectrum as well as the best one
  // (confidence/best_hits.h), in the order they were aligned.
  std::vector<std::uint32_t> equivalents;
};

}  // namespace tessaline::search
