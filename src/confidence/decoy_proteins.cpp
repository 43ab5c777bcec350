#include "confidence/decoy_proteins.h"

#include <string>
#include <string_view>
#include <unordered_set>

#include "confidence/decoy_sequence.h"

namespace tessaline::search {

void addDecoys(std::vector<SearchProtein>& proteins, const Config& config) {
  const std::size_t numTargets = proteins.size();
  proteins.reserve(2 * numTargets);  // before the views below are taken
  // Every sequence is searched once: a decoy that repeats a target or an
  // earlier decoy is left out. The views are of the proteins' own sequences,
  // which stay in place as decoys are appended within the reserve.
  std::unordered_set<std::string_view> sequences;
  for (const SearchProtein& protein : proteins) sequences.insert(protein.sequence);
  for (std::size_t t = 0; t < numTargets; ++t) {
    std::string sequence = confidence::decoySequence(proteins[t].sequence);
    if (sequences.count(sequence) != 0) continue;
    SearchProtein decoy;
    decoy.order = proteins.size();
    decoy.accession = "DECOY_" + proteins[t].accession;
    decoy.decoy = true;
    decoy.sequence = std::move(sequence);
    decoy.prefixMasses = prefixMassesOf(decoy.sequence, config);
    proteins.push_back(std::move(decoy));
    sequences.insert(proteins.back().sequence);
  }
}

}  // namespace tessaline::search
