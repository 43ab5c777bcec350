#include "confidence/decoy_proteins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "confidence/decoy_sequence.h"
#include "input/search_inputs.h"

namespace tessaline::search {
namespace {

SearchProtein target(std::size_t order, const std::string& sequence, const Config& config) {
  SearchProtein protein;
  protein.order = order;
  protein.accession = std::to_string(order);
  protein.accession.insert(0, 1, 'T');
  protein.sequence = sequence;
  protein.prefixMasses = prefixMassesOf(sequence, config);
  return protein;
}

// Two targets whose shuffles come out as one sequence that neither target has:
// found among the orders of five residues after the Met.
std::vector<std::string> targetsWithOneDecoy() {
  std::string residues = "ACDEF";
  std::vector<std::string> sequences;
  do {
    sequences.push_back(residues);
    sequences.back().insert(0, 1, 'M');
  } while (std::next_permutation(residues.begin(), residues.end()));
  for (std::size_t a = 0; a < sequences.size(); ++a) {
    for (std::size_t b = a + 1; b < sequences.size(); ++b) {
      const std::string decoy = confidence::decoySequence(sequences[a]);
      if (decoy == confidence::decoySequence(sequences[b]) && decoy != sequences[a] && decoy != sequences[b])
        return {sequences[a], sequences[b]};
    }
  }
  return {};
}

TEST(DecoyProteins, EverySequenceIsSearchedOnce) {
  const Config config = searchConfig({});
  const std::vector<std::string> sequences = targetsWithOneDecoy();
  ASSERT_EQ(sequences.size(), 2u) << "no two orders of the residues shuffle alike";
  std::vector<SearchProtein> proteins = {target(0, sequences[0], config), target(1, sequences[1], config)};
  addDecoys(proteins, config);
  // The second target's decoy repeats the first's: one decoy, the first's.
  ASSERT_EQ(proteins.size(), 3u);
  EXPECT_EQ(proteins[2].accession, "DECOY_T0");
  EXPECT_EQ(proteins[2].order, 2u);
  EXPECT_TRUE(proteins[2].decoy);
  EXPECT_EQ(proteins[2].sequence, confidence::decoySequence(sequences[1]));
}

}  // namespace
}  // namespace tessaline::search
