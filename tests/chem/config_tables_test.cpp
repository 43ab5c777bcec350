/*
 * Checks the residue tables that Config::init builds, the lookups over them, and the PTM file it
 * reads. configWithPtmFile supplies a Config initialised from the given file text; labelToIndex,
 * indexOfChar and findPtm are then asked about it. Other tests run init again in a directory of
 * their own, since the file is looked up in the working directory. Labels and characters are
 * separate lookups: they agree on the 24 residues but not on B.
 */
#include "chem/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "chem/ptm_file.h"
#include "support/capture.h"
#include "support/fixtures.h"

namespace tessaline {
namespace {

using testing::capture;
// The tables under test are the ones Config::init builds, so these tests go
// through init rather than testing::tablesOnly.
using testing::configWithPtmFile;
using testing::inDirectory;
using testing::ScratchDir;

// Only the 24 table labels match, and only as a whole: a longer text is not cut to its first
// letter. B gives -1 here although indexOfChar reads the character as D.
TEST(ConfigTables, LabelsLookUpExactlyOneCharacterTexts) {
  const Config config = configWithPtmFile("");
  struct Case {
    const char* name;
    std::string label;
    int index;
  } cases[] = {
      {"N-terminus mark", "^", 0},
      {"C-terminus mark", "$", 1},
      {"gap mark", "_", 2},
      {"unspecified residue", "X", 3},
      {"first amino acid", "A", 4},
      {"last amino acid", "V", 23},
      {"aspartic acid", "D", 7},
      {"lower case is not a label", "a", -1},
      {"two letters are not a label", "AA", -1},
      {"B has no label of its own", "B", -1},
      {"empty text", "", -1},
      {"label with a trailing blank", "A ", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(config.labelToIndex(c.label), c.index) << c.name;
}

// Every char value must be a legal argument. Where char is signed, 0xFF and 0xC1 arrive as
// negative numbers, which would index before the start of a table if used directly; they have to
// give NO_INDEX.
TEST(ConfigTables, CharactersMapToResidueIndices) {
  const Config config = configWithPtmFile("");
  struct Case {
    const char* name;
    char character;
    int index;
  } cases[] = {
      {"B reads as aspartic acid", 'B', 7},
      {"N-terminus mark", '^', 0},
      {"C-terminus mark", '$', 1},
      {"gap mark", '_', 2},
      {"unspecified residue", 'X', 3},
      {"tyrosine", 'Y', 22},
      {"lower case a", 'a', NO_INDEX},
      {"lower case b", 'b', NO_INDEX},
      {"opening bracket", '[', NO_INDEX},
      {"closing bracket", ']', NO_INDEX},
      {"star", '*', NO_INDEX},
      {"minus", '-', NO_INDEX},
      {"digit", '0', NO_INDEX},
      {"J is no amino acid", 'J', NO_INDEX},
      {"O is no amino acid", 'O', NO_INDEX},
      {"U is no amino acid", 'U', NO_INDEX},
      {"Z is no amino acid", 'Z', NO_INDEX},
      {"blank", ' ', NO_INDEX},
      {"NUL", '\0', NO_INDEX},
      {"byte 255 lies outside the table", static_cast<char>(0xFF), NO_INDEX},
      {"high byte", static_cast<char>(0xC1), NO_INDEX},
  };
  for (const Case& c : cases) EXPECT_EQ(config.indexOfChar(c.character), c.index) << c.name;
}

TEST(ConfigTables, MassesAndLabelsFollowTheResidueTable) {
  const Config config = configWithPtmFile("");
  EXPECT_EQ(config.indexToMass[0], 0.0);
  EXPECT_EQ(config.indexToMass[1], 0.0);
  EXPECT_EQ(config.indexToMass[2], 9999.999);
  // The unspecified residue weighs the same as I (13) and L (14).
  EXPECT_EQ(config.indexToMass[3], 113.08406);
  EXPECT_EQ(config.indexToMass[13], 113.08406);
  EXPECT_EQ(config.indexToMass[14], 113.08406);
  // G, A and S, added in the same order as the literals below, so the sums can be compared
  // exactly.
  EXPECT_EQ(config.indexToMass[11] + config.indexToMass[4] + config.indexToMass[19],
            57.02146 + 71.03711 + 87.03203);
  // The position in this string is the residue index: A is 4, V is 23. Other tests write such
  // indices as plain numbers, so a changed order would break them as well.
  const std::string order = "^$_XARNDCQEGHILKMFPSTWYV";
  ASSERT_EQ(order.size(), static_cast<std::size_t>(NUM_RESIDUE_INDICES));
  for (int i = 0; i < NUM_RESIDUE_INDICES; ++i) {
    EXPECT_EQ(config.labels[i], std::string(1, order[i])) << i;
    EXPECT_EQ(config.indexToChar[i], order[i]) << i;
    EXPECT_NE(config.labels[i], "B") << i;
  }
  // One entry for each label and none for B, which is an alternative reading of D and not a
  // residue of its own.
  EXPECT_EQ(config.labelIndex.size(), static_cast<std::size_t>(NUM_RESIDUE_INDICES));
}

TEST(ConfigTables, InitTwiceGivesTheSameTables) {
  Config config = configWithPtmFile("S 80 OPTIONAL ALL ModA mA\n");
  const Config first = config;
  ScratchDir dir;
  // A different definition from the first file, so that a stale list would be noticed.
  dir.write(PTM_FILE_NAME, "T 42 OPTIONAL ALL ModB mB\n");
  // inDirectory makes the scratch directory the working directory for this call, which is where
  // init finds the new file.
  const auto run = capture([&] { inDirectory(dir.path(), [&] { config.init(); }); });
  ASSERT_FALSE(run.stopped) << run.output;
  EXPECT_EQ(config.charToIndex, first.charToIndex);
  EXPECT_EQ(config.labelIndex, first.labelIndex);
  EXPECT_EQ(config.indexToMass, first.indexToMass);
  // init reads the file of the working directory again.
  ASSERT_EQ(config.ptms.size(), 1u);
  EXPECT_EQ(config.ptms[0].name, "ModB");
  EXPECT_TRUE(config.ptmsLoaded);
}

// A client's own copy of the tables takes residues after the 24, as many as
// there is room for; building the tables again drops them.
TEST(ConfigTables, AddedResiduesTakeTheNextIndices) {
  Config config = testing::tablesOnly();
  // The table residues occupy 0 to 23, so the first addition gets 24.
  EXPECT_EQ(config.addResidue('U', 150.95364), 24);
  EXPECT_EQ(config.addResidue('U', 1.0), -1);  // once only
  EXPECT_EQ(config.addResidue('K', 1.0), -1);  // a residue of the tables
  EXPECT_EQ(config.addResidue('B', 1.0), -1);  // read as D already
  EXPECT_EQ(config.addResidue('\xff', 1.0), -1);
  // The four refusals before this used up no index, so O follows U directly at 25, the last one
  // there is.
  EXPECT_EQ(config.addResidue('O', 237.14773), 25);
  EXPECT_EQ(config.addResidue('J', 113.08406), -1);  // no room left
  EXPECT_EQ(config.indexOfChar('O'), 25);
  EXPECT_EQ(config.labelToIndex("U"), 24);
  EXPECT_EQ(config.labels[25], "O");
  EXPECT_EQ(config.indexToMass[24], 150.95364);
  // Rebuilding clears the characters, labels and masses of the added residues and sets numResidues
  // back to 24.
  config.buildAminoAcidTables();
  EXPECT_EQ(config.indexOfChar('U'), NO_INDEX);
  EXPECT_EQ(config.labels[24], "");
  EXPECT_EQ(config.indexToMass[25], 0.0);
  EXPECT_EQ(config.numResidues, NUM_RESIDUE_INDICES);
}

// The tests elsewhere build their tables with testing::tablesOnly; it must
// give what init gives, the PTMs aside.
TEST(ConfigTables, TestTablesAreThoseOfInit) {
  const Config initialised = configWithPtmFile("");
  // The flag is only passed through; tables and the empty PTM list are the same for both values.
  for (const bool ptmsLoaded : {false, true}) {
    const Config tables = testing::tablesOnly(ptmsLoaded);
    EXPECT_EQ(tables.charToIndex, initialised.charToIndex);
    EXPECT_EQ(tables.indexToMass, initialised.indexToMass);
    EXPECT_EQ(tables.indexToChar, initialised.indexToChar);
    EXPECT_EQ(tables.labels, initialised.labels);
    EXPECT_EQ(tables.labelIndex, initialised.labelIndex);
    EXPECT_TRUE(tables.ptms.empty());
    EXPECT_EQ(tables.ptmsLoaded, ptmsLoaded);
  }
}

TEST(ConfigTables, FindPtmMatchesNamesExactly) {
  // ModA, ModAB and modA differ by a suffix or by case alone, so a prefix match or a comparison
  // ignoring case would return a wrong index.
  Config config = configWithPtmFile("S 80 OPTIONAL ALL ModA mA\nT 42 OPTIONAL ALL ModAB mAB\nY 1 FIXED ALL modA lower\n");
  struct Case {
    const char* name;
    std::string query;
    int index;
  } cases[] = {
      {"first name", "ModA", 0},
      {"longer name", "ModAB", 1},
      {"name differing in case", "modA", 2},
      {"prefix of a name", "Mod", -1},
      {"name with a trailing blank", "ModA ", -1},
      {"display name is not a name", "mA", -1},
      {"empty text", "", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(config.findPtm(c.query), c.index) << c.name;
}

TEST(ConfigTables, FindPtmTakesTheFirstOfEqualNames) {
  Config config = configWithPtmFile("");
  PtmDefinition definition;
  definition.name = "Same";
  // Added directly to the list, which leaves two entries of the same name; the search runs from
  // the front and gives 0.
  config.ptms.push_back(definition);
  config.ptms.push_back(definition);
  EXPECT_EQ(config.findPtm("Same"), 0);
}

TEST(ConfigTables, InitNeedsThePtmFileInTheWorkingDirectory) {
  struct Case {
    const char* name;
    bool makeDirectory;  // otherwise nothing of that name exists
  } cases[] = {
      {"missing file", false},
      {"a directory of that name", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // The name exists but cannot be read as a file; this has to end in the same CannotOpen error
    // as a missing one.
    if (c.makeDirectory) std::filesystem::create_directory(dir.path() + "/" + PTM_FILE_NAME);
    Config config;
    const auto error = testing::thrownBy<PtmFileError>([&] { inDirectory(dir.path(), [&] { config.init(); }); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->kind(), PtmFileError::Kind::CannotOpen) << c.name;
    EXPECT_EQ(error->file(), PTM_FILE_NAME) << c.name;
    // A failed init must not leave the PTMs marked as loaded.
    EXPECT_FALSE(config.ptmsLoaded) << c.name;
    // Runs init on the same Config after the failure: it fails again in the same way, this time
    // observed as a stopped run with its printed text.
    const auto run = capture([&] { inDirectory(dir.path(), [&] { config.init(); }); });
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, "Error: couldn't open PTM file: TopDownPTMs.txt\n") << c.name;
  }
}

}  // namespace
}  // namespace tessaline
