#include "confidence/decoy_proteins.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(DecoyProteins, ADecoyThatRepeatsATargetIsLeftOut) {
  const Config config = searchConfig({});
  // MACDEF and MFEDCA are each other's reversal; MKAK reads the same
  // reversed after its Met. Only MKLA gets a decoy, MALK, numbered after the
  // targets.
  std::vector<SearchProtein> proteins = {target(0, "MACDEF", config), target(1, "MFEDCA", config),
                                         target(2, "MKAK", config), target(3, "MKLA", config)};
  addDecoys(proteins, config);
  ASSERT_EQ(proteins.size(), 5u);
  EXPECT_EQ(proteins[4].accession, "DECOY_T3");
  EXPECT_EQ(proteins[4].order, 4u);
  EXPECT_TRUE(proteins[4].decoy);
  EXPECT_EQ(proteins[4].sequence, "MALK");
  EXPECT_EQ(proteins[4].prefixMasses, prefixMassesOf("MALK", config));
}

}  // namespace
}  // namespace tessaline::search
