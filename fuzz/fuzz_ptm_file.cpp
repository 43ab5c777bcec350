// The PTM definition file "TopDownPTMs.txt".
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "chem/config.h"
#include "harness.h"
#include "support/fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaline::fuzz::check;
  const std::string path =
      tessaline::fuzz::writeScratchFile(tessaline::PTM_FILE_NAME, tessaline::fuzz::asText(data, size));
  // Made anew for each input, since readPtmFile changes it; a shared one would carry definitions
  // from one input into the next.
  tessaline::Config config = tessaline::testing::tablesOnly(false);
  if (!tessaline::fuzz::runGuarded([&] { config.readPtmFile(path); })) return 0;

  check(config.ptmsLoaded, "a read file is marked loaded");
  std::set<std::string> names;
  for (const tessaline::PtmDefinition& ptm : config.ptms) {
    // insert reports a name already in the set through `second`, which makes a repeated name fail.
    check(names.insert(ptm.name).second, "names are unique");
    check(!ptm.name.empty() && !ptm.displayName.empty(), "names are not empty");
    check(ptm.regionOffset >= -9 && ptm.regionOffset <= 9, "region offset within -9..9");
    check(ptm.delta == ptm.delta, "the mass shift is a number");
    // The range starts at 0, unlike that of a peptide's residues, so indices up to C_TERM_INDEX
    // are allowed.
    for (const int residue : ptm.residues) {
      check(residue >= 0 && residue < tessaline::NUM_RESIDUE_INDICES, "residue index in range");
    }
  }
  return 0;
}
