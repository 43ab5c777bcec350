// The fragment map of one identification: its residues, its matched cleavages
// and its modifications (the acetylated N-terminus of its form, its known PTMs
// and its unexplained shifts, on the residues they may sit on). A shift whose
// sites were weighed is drawn as its site groups, one span each, marking the
// group's candidate residues; any other shift as one span shaded whole.
#pragma once

#include <vector>

#include "chem/ptm_definition.h"
#include "core/identification.h"
#include "core/search_protein.h"
#include "output/report/fragment_map.h"

namespace tessaline::report {

// Residues per row of a fragment map.
inline constexpr int MAP_ROW_LENGTH = 25;

FragmentMap fragmentMapOf(const search::Identification& id, const search::SearchProtein& protein,
                          const std::vector<PtmDefinition>& ptms);

// A site group's name on the map: its kind, and how many units when more
// than one ("Phospho", "Acetyl ×2", "+94.934").
std::string siteGroupLabel(const search::SiteGroup& group, const std::vector<PtmDefinition>& ptms);

}  // namespace tessaline::report
