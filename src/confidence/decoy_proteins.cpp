
#include "confidence/decoy_proteins.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "confidence/decoy_sequence.h"

namespace tessaline::search {

void addDecoys(std::vector<SearchProtein>& proteins, const Config& config) {
  const std::size_t numTargets = proteins.size();
  proteins.reserve(2 * numTargets);  // before the views below are taken
  std::unordered_set<std::string_view> targets;
  for (const SearchProtein& protein : proteins) targets.insert(protein.sequence);
  for (std::size_t t = 0; t < numTargets; ++t) {
    std::string sequence = confidence::decoySequence(proteins[t].sequence);
    if (targets.count(sequence) != 0) continue;
    SearchProtein decoy;
    decoy.order = proteins.size();
    decoy.accession = "DECOY_" + proteins[t].accession;
    decoy.decoy = true;
    decoy.sequence = std::move(sequence);
    decoy.prefixMasses = prefixMassesOf(decoy.sequence, config);
    proteins.push_back(std::move(decoy));
  }
}

}  // namespace tessaline::search
