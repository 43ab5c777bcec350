#include "confidence/decoy_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace tessaline::confidence {
namespace {

TEST(DecoySequence, ReversesEveryResidueAfterTheFirst) {
  struct Case {
    const char* name;
    std::string target;
    std::string decoy;
  } cases[] = {
      {"empty", "", ""},
      {"one residue", "M", "M"},
      {"two residues: nothing to reverse", "MK", "MK"},
      {"three", "MKA", "MAK"},
      // The first residue keeps its place whatever it is; a sequence that
      // reads the same reversed gives its target back (the decoy list leaves
      // those out).
      {"first residue kept, not only Met", "SACDE", "SEDCA"},
      {"palindrome after the first", "MKAK", "MKAK"},
      {"a short protein", "MACDEFGHIK", "MKIHGFEDCA"},
  };
  for (const Case& c : cases) EXPECT_EQ(decoySequence(c.target), c.decoy) << c.name;
}

}  // namespace
}  // namespace tessaline::confidence
