// Fixed modifications as the command line names them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/search_settings.h"

namespace tessaline::search {

// "C57", "C58" or "RESIDUE:MASS" (for example "C:57.021464"), comma-separated;
// nothing (and the fault in `fault`) when an item is neither.
std::optional<std::vector<FixedModification>> parseFixedModifications(const std::string& text, std::string& fault);

}  // namespace tessaline::search
