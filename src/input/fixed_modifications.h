// Fixed modifications as the command line names them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessaline::search {

struct FixedModification {
  char residue = 'C';
  double mass = 0.0;
  std::string name;  // Unimod name, or empty to write the mass
};

// "C57", "C58" or "RESIDUE:MASS" (for example "C:57.021464"), comma-separated;
// nothing (and the fault in `fault`) when an item is neither.
std::optional<std::vector<FixedModification>> parseFixedModifications(const std::string& text, std::string& fault);

}  // namespace tessaline::search
