// Where the modifications of an identification sit, residue by residue.
//
// Each shift sits on the residues between the two matched cuts that enclose
// it. An unexplained shift is weighed over its range; the known PTMs between
// two unexplained shifts together, over the stretch between them (the cuts
// that bound a range may be chance matches). The modifications weighed
// together are placed jointly in every way their definitions allow
// (placements.h), and each placement predicts the fragments of the cuts
// among those residues, of every ion type the spectrum is read as.
//
// The model: a fragment the proteoform makes is observed with probability q,
// the share of the proteoform's fragments at cuts outside every shift's range
// that match a peak; a mass matches a peak by chance with probability
// p0, from the density of peaks within DENSITY_WINDOW (fragment_evidence.h) of it and the
// tolerance. A peak at a fragment's mass is then q + p0 - q p0 likely when
// the placement makes the fragment and p0 likely when it does not; no peak
// there is (1 - q)(1 - p0) against 1 - p0 likely, the same odds for every
// placement, as every placement makes as many fragments. So a placement
// scores the sum of log(1 + q (1 - p0) / p0) over the fragments it makes
// that match a peak, at the cuts inside the range (fragments that all
// placements make weigh the same in each and cancel). With equal priors, a
// placement's probability is exp(its score), normalized over the
// placements; a residue's probability is the sum over the placements that
// put a modification of its kind on it.
#pragma once

#include <span>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "core/identification.h"
#include "core/ion_types.h"
#include "core/search_protein.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

struct LocalizationInputs {
  const std::vector<Peak>& peaks;  // the spectrum's, ascending by mass
  std::span<const Ion> ions;       // the ion types the spectrum is read as
  double ppm = 10.0;               // fragment tolerance
  const std::vector<PtmDefinition>& ptms;  // the search's PTMs (PlacedShift::ptmIndices)
  const Config& config;                    // residue letters
};

// Fills id.sites: one group per kind of modification of each shift.
void localize(Identification& id, const SearchProtein& protein, const LocalizationInputs& inputs);

}  // namespace tessaline::search
