// The sequence file, with a few known modifications for its "#MODS" line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "sequence/protein_sequence.h"
#include "support/fixtures.h"

namespace {

// Each character of `residues` is looked up as a label of its own: "STY" gives three residue
// indices in that order, so a label longer than one character cannot be passed.
tessaline::PtmDefinition definition(const tessaline::Config& config, const char* residues, double delta,
                                    const char* name) {
  tessaline::PtmDefinition ptm;
  for (const char* label = residues; *label != '\0'; ++label) {
    ptm.residues.push_back(config.labelToIndex(std::string(1, *label)));
  }
  ptm.delta = delta;
  ptm.isOptional = 1;
  ptm.name = name;
  ptm.displayName = name;
  return ptm;
}

tessaline::Config configWithPtms() {
  tessaline::Config config = tessaline::testing::tablesOnly();
  config.ptms.push_back(definition(config, "K", 42.010565, "Acetyl_K"));
  config.ptms.push_back(definition(config, "KR", 14.01565, "Methyl"));
  config.ptms.push_back(definition(config, "STY", 79.966331, "Phospho"));
  // Built apart because `definition` sets no region, which must be in place before push_back
  // copies the object. It has the same shift as "Acetyl_K" and differs in where it may sit.
  tessaline::PtmDefinition nTerm = definition(config, "^", 42.010565, "Acetyl_Nterm");
  nTerm.region = tessaline::PtmRegion::N_TERM;
  config.ptms.push_back(nTerm);
  return config;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaline::fuzz::check;
  // Never changed after the first input, so the indices of declared modifications checked below
  // refer to this one list.
  static const tessaline::Config config = configWithPtms();
  const std::string path = tessaline::fuzz::writeScratchFile("seq.txt", tessaline::fuzz::asText(data, size));

  tessaline::ProteinSequence protein;
  bool read = false;
  // Two ways to give up: a fatal stop makes runGuarded return false, and a read that returns false
  // leaves `read` unset.
  if (!tessaline::fuzz::runGuarded([&] { read = protein.read(path, config); }) || !read) return 0;

  for (const int residue : protein.residues) {
    check(residue > tessaline::C_TERM_INDEX && residue < tessaline::NUM_RESIDUE_INDICES, "residue index in range");
  }
  for (const tessaline::DeclaredMod& mod : protein.declaredMods) {
    check(mod.ptmIndex >= 0 && mod.ptmIndex < static_cast<int>(config.ptms.size()), "declared mod is known");
    check(mod.residueIndex >= 0 && mod.residueIndex < tessaline::NUM_RESIDUE_INDICES, "declared residue in range");
  }
  std::vector<double> prefix;
  protein.prefixMasses(prefix);
  // A protein of 3 residues has 4 cuts, both ends included. The size is tested first, which
  // ensures that prefix[0] exists.
  check(prefix.size() == protein.residues.size() + 1 && prefix[0] == 0.0, "one prefix mass per cut");
  // Strict, so each residue must add a positive mass; a NaN fails too.
  for (std::size_t k = 1; k < prefix.size(); ++k) check(prefix[k] > prefix[k - 1], "prefix masses ascend");
  // Exact equality of doubles: both sums must round alike, so adding the masses in another order
  // in just one of the two methods can break it.
  check(prefix.back() == protein.totalMass(), "the last prefix mass is the total");
  return 0;
}
