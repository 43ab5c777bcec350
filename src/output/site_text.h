// The sites of an identification's modifications as text: the `localization`
// column ("Phospho:S12=0.88,T11=0.12;+104.793:K97=0.6,S98=0.4") and the
// probabilities as ProForma scores.
#pragma once

#include <string>
#include <vector>

#include "chem/ptm_definition.h"
#include "core/identification.h"
#include "core/search_protein.h"

namespace tessaline::search {

// At most three decimals, trailing zeros dropped: "1", "0.5", "0.884", "0".
std::string probabilityText(double probability);

// A group's kind: the known PTM's name as the specific_shifts column gives
// it, or the unexplained shift's mass ("+104.793").
std::string siteKindText(const SiteGroup& group, const std::vector<PtmDefinition>& ptms);

// Each group as KIND:RESIDUE=PROBABILITY,... over every candidate residue,
// the most probable first (the lighter position first on a tie), groups by
// ";"; a group whose placements were too many to weigh as KIND:FIRST-LAST.
std::string localizationText(const Identification& id, const SearchProtein& protein,
                             const std::vector<PtmDefinition>& ptms);

// The candidate residues of a group, the most probable first (the lighter
// position first on a tie).
std::vector<SiteProbability> rankedSites(const SiteGroup& group);

// Whether the groups of `shift` were all weighed (a shift without groups was not).
bool shiftLocalized(const Identification& id, std::size_t shift);

}  // namespace tessaline::search
