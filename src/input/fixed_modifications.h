// Fixed modifications as the command line names them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/search_settings.h"

namespace tessaline::search {

// The largest mass a fixed modification may add or take away, in Da.
inline constexpr double MAX_FIXED_MODIFICATION_MASS = 500.0;

// "C57", "C58" or "RESIDUE:MASS" (for example "C:57.021464"), comma-separated:
// each residue one of the twenty standard ones and given once, each mass
// finite, at most MAX_FIXED_MODIFICATION_MASS either way and leaving the
// residue heavier than nothing. Nothing when an item breaks a rule, and in
// `fault` which and why: "cannot read fixed modification 'C99'" for an item
// that is neither a name nor RESIDUE:MASS, otherwise "'ITEM': REASON".
std::optional<std::vector<FixedModification>> parseFixedModifications(const std::string& text, std::string& fault);

}  // namespace tessaline::search
