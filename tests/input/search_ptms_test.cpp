/*
 * Checks the reader of PTM definition files, on text held in memory and on the example file in the
 * source tree. Good definitions are compared field by field after parsing; bad ones have to raise
 * an InputError whose full text, with file name and line number, is compared. The reader takes a
 * whole file or refuses it, so one bad line after a good one yields an error and no partial list.
 */
#include "input/search_ptms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "input/search_inputs.h"

namespace tessaline::search {
namespace {

// The name passed here is what error messages start with, which is why the expected texts below
// begin with "ptms.txt:". The configuration is the search's, so U and O are known residues.
std::vector<PtmDefinition> read(const std::string& text) {
  std::istringstream in(text);
  return readSearchPtms(in, "ptms.txt", searchConfig({}));
}

// The message of the InputError that reading throws, or "no error".
std::string errorOf(const std::string& text) {
  // Another type of exception is not caught here and fails the test, so a parse failure has to
  // surface as InputError.
  try {
    read(text);
  } catch (const InputError& error) {
    return error.what();
  }
  return "no error";
}

TEST(SearchPtms, ReadsTheDefinitionsOfTheFormat) {
  struct Case {
    const char* name;
    std::string text;
    // Expected values are residue indices, not letters: N_TERM is 0, C_TERM is 1, and U and O are
    // 24 and 25. They follow the order of the labels in the text, so K:R gives {15, 5}.
    std::vector<int> residues;
    double delta;
    int isOptional;
    PtmRegion region;
    // Nonzero just for a region written as a number: -3 gives PtmRegion::OFFSET with -3, and +9 is
    // accepted with its sign. The named regions leave it at 0.
    int regionOffset;
  } cases[] = {
      {"tabs, as installed", "K:R\t14.01565\tOPTIONAL\tALL\tMethyl\tMethyl\n", {15, 5}, 14.01565, 1, PtmRegion::ALL, 0},
      {"blanks, residues joined by commas", "S,T,Y  79.966331 OPTIONAL ALL Phospho Phospho\n", {19, 20, 22}, 79.966331,
       1, PtmRegion::ALL, 0},
      {"N-terminal", "N_TERM 42.010565 OPTIONAL N_TERM Acetyl_Nterm Acetyl\n", {0}, 42.010565, 1, PtmRegion::N_TERM, 0},
      {"C-terminal, negative mass", "C_TERM -0.984016 OPTIONAL C_TERM Amidated Amidated\n", {1}, -0.984016, 1,
       PtmRegion::C_TERM, 0},
      {"fixed, offset region", "C 57.021464 FIXED -3 Cam Cam\n", {8}, 57.021464, 0, PtmRegion::OFFSET, -3},
      {"selenocysteine and pyrrolysine", "U:O 1e1 OPTIONAL +9 Ten Ten\r\n", {24, 25}, 10.0, 1, PtmRegion::OFFSET, 9},
      {"fields after the sixth ignored", "M 15.994915 OPTIONAL ALL Oxidation Ox any note\n", {16}, 15.994915, 1,
       PtmRegion::ALL, 0},
  };
  for (const Case& c : cases) {
    // A comment, an empty line and a line of blanks come before each definition, so a size of 1
    // also shows that they add nothing.
    const std::vector<PtmDefinition> ptms = read("# a comment\n\n   \t\n" + c.text);
    ASSERT_EQ(ptms.size(), 1u) << c.name;
    EXPECT_EQ(ptms[0].residues, c.residues) << c.name;
    // Compared exactly: the parsed text has to give the same double as the literal, and 1e1 has to
    // be read as 10.0.
    EXPECT_EQ(ptms[0].delta, c.delta) << c.name;
    EXPECT_EQ(ptms[0].isOptional, c.isOptional) << c.name;
    EXPECT_EQ(ptms[0].region, c.region) << c.name;
    EXPECT_EQ(ptms[0].regionOffset, c.regionOffset) << c.name;
  }
  EXPECT_TRUE(read("").empty());
  // A # after leading blanks still starts a comment, even though the rest of that line would be a
  // complete definition with six fields.
  EXPECT_TRUE(read("# only a comment\n  #S 1 OPTIONAL ALL a b\n").empty());
}

// What the tessaline tool reads as zero PTMs, or as a definition with a made-up
// field, the search refuses, naming the line.
TEST(SearchPtms, RefusesWhatItCannotReadWholly) {
  const std::string good = "K 42.010565 OPTIONAL ALL Acetyl_K Acetyl\n";
  const struct {
    const char* name;
    std::string text;
    std::string error;
  } cases[] = {
      {"another tool's comma-separated format", "Acetyl,42.010565,K,any,1\n",
       "ptms.txt:1: a PTM definition has 6 fields (residues, mass, OPTIONAL or FIXED, region, name, display name) "
       "separated by blanks or tabs; this line has 1"},
      {"five fields", good + "S 79.966331 OPTIONAL ALL Phospho\n",
       "ptms.txt:2: a PTM definition has 6 fields (residues, mass, OPTIONAL or FIXED, region, name, display name) "
       "separated by blanks or tabs; this line has 5"},
      {"mass not a number", "K abc OPTIONAL ALL a b\n", "ptms.txt:1: the mass 'abc' is not a number"},
      {"mass with trailing text", "K 42.01Da OPTIONAL ALL a b\n", "ptms.txt:1: the mass '42.01Da' is not a number"},
      {"kind in lower case", "K 42.01 optional ALL a b\n", "ptms.txt:1: the kind 'optional' is neither OPTIONAL nor FIXED"},
      {"region a word", "K 42.01 OPTIONAL any a b\n",
       "ptms.txt:1: the region 'any' is not ALL, N_TERM, C_TERM or a number from -9 to 9"},
      {"region 3rd", "K 42.01 OPTIONAL 3rd a b\n",
       "ptms.txt:1: the region '3rd' is not ALL, N_TERM, C_TERM or a number from -9 to 9"},
      {"region out of range", "K 42.01 OPTIONAL 10 a b\n",
       "ptms.txt:1: the region '10' is not ALL, N_TERM, C_TERM or a number from -9 to 9"},
      {"lower-case residue", "k 42.01 OPTIONAL ALL a b\n",
       "ptms.txt:1: unknown residue 'k' (a residue letter, N_TERM or C_TERM)"},
      {"B is no residue", "B 42.01 OPTIONAL ALL a b\n",
       "ptms.txt:1: unknown residue 'B' (a residue letter, N_TERM or C_TERM)"},
      {"the gap is no residue", "_ 42.01 OPTIONAL ALL a b\n",
       "ptms.txt:1: unknown residue '_' (a residue letter, N_TERM or C_TERM)"},
      {"no residue at all", ":, 42.01 OPTIONAL ALL a b\n", "ptms.txt:1: no residue in ':,'"},
      {"a repeated name", good + "\n" + good, "ptms.txt:3: the PTM name 'Acetyl_K' is already used at line 1"},
  };
  // The whole message is compared, so a change of wording in the reader has to be made here too.
  // Numbers have to be consumed to their end: "42.01Da" and "3rd" are refused, not cut to 42.01
  // and 3.
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.name;
}

TEST(SearchPtms, TheInstalledFileReadsWhole) {
  const std::filesystem::path path =
      std::filesystem::path(TESSALINE_SOURCE_DIR) / "examples" / "histone-h4" / "TopDownPTMs.txt";
  const std::vector<PtmDefinition> ptms = readSearchPtmFile(path.string(), searchConfig({}));
  // Pins the example file's contents: adding, removing or reordering its definitions needs a
  // change here.
  ASSERT_EQ(ptms.size(), 7u);
  EXPECT_EQ(ptms.front().name, "Acetyl_Nterm");
  EXPECT_EQ(ptms.back().name, "Oxidation");
  // A file that can't be opened is an error, not an empty list, so a mistyped path can't pass as a
  // search without PTMs.
  EXPECT_THROW(readSearchPtmFile((path.parent_path() / "missing.txt").string(), searchConfig({})), InputError);
}

}  // namespace
}  // namespace tessaline::search
