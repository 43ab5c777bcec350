/*
 * Builds running sums of residue masses, so residues i to j weigh prefix[j] - prefix[i - 1]; an
 * empty sequence gives a single 0.
 */
#include "core/search_protein.h"

namespace tessaline::search {

std::vector<double> prefixMassesOf(const std::string& sequence, const Config& config) {
  std::vector<double> prefix(sequence.size() + 1, 0.0);
  for (std::size_t k = 0; k < sequence.size(); ++k) {
    prefix[k + 1] = prefix[k] + config.indexToMass[config.indexOfChar(sequence[k])];
  }
  return prefix;
}

}  // namespace tessaline::search
