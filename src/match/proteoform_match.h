// The most significant proteoform of one protein for one spectrum: the start
// the spectrum supports best (an N-terminal form or a truncation) is aligned
// with one table-mode fill that scores every number of known PTMs and
// unexplained shifts and every end of the protein at once; the numbers of
// shifts with the smallest E-value are chosen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "confidence/random_match_model.h"
#include "core/identification.h"
#include "core/search_protein.h"
#include "core/search_settings.h"
#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "match/chance_level.h"
#include "match/isotope_shift.h"
#include "match/known_ptms.h"
#include "match/search_bounds.h"

namespace tessaline::search {

class ProteoformMatcher {
 public:
  // ptms: the known PTMs to place (N-terminal acetyls left to the forms).
  ProteoformMatcher(const Config& config, std::vector<PtmDefinition> ptms, SearchSettings settings,
                    const confidence::RandomMatchModel& model, AlignmentLimits limits = {});

  // chance: what chance reaches against the spectrum's peaks at this
  // precursor; an alignment that reads only the strongest of them measures
  // chance on those. cells: the most the alignment may fill
  // (match/search_bounds.h); with too few for one peak nothing is aligned.
  std::optional<Identification> match(const SearchSpectrum& spectrum, std::size_t precursor, int isotopeShift,
                                      const SearchProtein& protein, const ChanceLevel& chance, MatchStats& stats,
                                      std::uint64_t cells = MAX_ALIGNMENT_CELLS) const;

  const std::vector<PtmDefinition>& ptms() const { return ptms_; }
  const SearchSettings& settings() const { return settings_; }

 private:
  const Config& config_;
  std::vector<PtmDefinition> ptms_;
  KnownPtms known_;  // what the aligner places
  std::vector<double> ptmMasses_;  // their distinct masses
  SearchSettings settings_;
  AlignmentLimits limits_;
  const confidence::RandomMatchModel& model_;
};

}  // namespace tessaline::search
