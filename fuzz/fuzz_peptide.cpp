// Peptide strings, and their canonical text read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "chem/peptide.h"
#include "harness.h"
#include "support/fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaline::fuzz::check;
  static const tessaline::Config config = tessaline::testing::tablesOnly(false);
  const std::string text(tessaline::fuzz::asText(data, size));

  tessaline::Peptide peptide;
  if (!tessaline::fuzz::runGuarded([&] { peptide.parse(config, text); })) return 0;
  std::string canonical;
  tessaline::fuzz::runGuarded([&] { canonical = peptide.toText(config); });

  for (const int residue : peptide.residues) {
    // Indices up to and including C_TERM_INDEX are refused: a peptide's own residues lie above it.
    check(residue > tessaline::C_TERM_INDEX && residue < tessaline::NUM_RESIDUE_INDICES, "residue index in range");
  }
  // NaN is the one value unequal to itself, so this fails for NaN alone; an infinite mass passes.
  check(peptide.mass == peptide.mass, "the mass is a number");

  // The canonical text is a peptide string of the same residues.
  tessaline::Peptide again;
  // The parse runs while the argument is evaluated, so `again` is filled before the comparisons
  // below. A fatal stop, normal for the raw input, is a failure here, because the text came from
  // toText.
  check(tessaline::fuzz::runGuarded([&] { again.parse(config, canonical); }), "the canonical text parses");
  check(again.residues == peptide.residues, "the canonical text keeps the residues");
  check(again.gapBracketed == peptide.gapBracketed, "the canonical text keeps the kind of every gap");
  return 0;
}
