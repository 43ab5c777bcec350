/*
 * Checks the reading of a protein sequence file and the masses computed from it. A file may hold a
 * header, then a line of declared modifications, then sequence lines; read stores them in a
 * ProteinSequence and returns false for an empty file. Faulty files are read twice: once to look
 * at the exception itself, and once inside capture to see the text and exit status that a user
 * would get. Each test builds its own configuration, which supplies the residue labels and the two
 * known modifications.
 */
#include "sequence/protein_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/peptide.h"
#include "support/capture.h"
#include "support/fixtures.h"
#include "support/parse_error.h"

namespace tessaline {
namespace {

using namespace std::string_literals;
using testing::capture;
using testing::Captured;
using testing::inDirectory;
using testing::parseError;
using testing::ScratchDir;
using testing::thrownBy;

// ModA is index 0, ModB index 1.
Config configWithMods() {
  return testing::configWithPtmFile("S 79.96633 OPTIONAL ALL ModA mA\nT 14.01565 FIXED ALL ModB mB\n");
}

// A plain copy of the three compared fields of a DeclaredMod, so that expected values can be
// written as short lists such as {0, 19, 12}.
struct Mod {
  int ptmIndex;
  int residueIndex;
  int position;
};

std::vector<Mod> modsOf(const ProteinSequence& sequence) {
  std::vector<Mod> mods;
  for (const DeclaredMod& m : sequence.declaredMods) mods.push_back({m.ptmIndex, m.residueIndex, m.position});
  return mods;
}

// Comparing two vectors of Mod needs this operator. It has to stay in the namespace of Mod, where
// the lookup from inside the library templates finds it.
bool operator==(const Mod& a, const Mod& b) {
  return a.ptmIndex == b.ptmIndex && a.residueIndex == b.residueIndex && a.position == b.position;
}

// Residue indices of a text of amino-acid letters.
std::vector<int> indicesOf(const Config& config, const std::string& letters) {
  // Every letter is looked up as a label by itself, so a bracketed gap cannot be written this way.
  // The gap cases list their indices instead, with 2 for the gap: AC[80]DE is 4, 8, 2, 7, 10.
  std::vector<int> indices;
  for (const char c : letters) indices.push_back(config.labelToIndex(std::string(1, c)));
  return indices;
}

TEST(ProteinSequence, ReadsHeaderModificationsAndSequenceLines) {
  const Config config = configWithMods();
  struct Case {
    const char* name;
    // An empty line ends the sequence, also with a carriage return before the line feed, but a
    // line of blanks does not: it adds no residues and reading goes on. A terminal mark affects
    // its own line alone, so AC$XX followed by DE reads as ACDE.
    std::string file;
    std::string header;
    std::vector<int> residues;
    // The text keeps a gap as it was written, so AC[80]DE has eight characters for five residues.
    // Blanks, terminal marks and what follows a C-terminal mark are dropped, and a B at the end of
    // a line is already turned into D.
    std::string text;
    // Fields are separated by a colon or a comma: ModB,T,5 gives PTM 1, residue index 20 and
    // position 5. A position that is missing, not a number or too large for an int becomes -1,
    // while +4x gives 4 and -2 is kept. A word of one character ends the entries, so those after
    // it are lost; a longer word that begins with # is passed over.
    std::vector<Mod> mods;
  } cases[] = {
      {"one empty line", "\n", "", {}, "", {}},
      {"header only", ">sp|P1|TEST protein\n", "sp|P1|TEST protein", {}, "", {}},
      {"header without line feed", ">prot", "prot", {}, "", {}},
      {"header then two lines", ">h\nACD\nEFG\n", "h", indicesOf(config, "ACDEFG"), "ACDEFG", {}},
      {"empty line ends the sequence", ">h\nACD\n\nEFG\n", "h", indicesOf(config, "ACD"), "ACD", {}},
      {"first sequence line empty", ">h\n\nACD\n", "h", {}, "", {}},
      {"blanks at a line end", "ACD  \nEFG", "", indicesOf(config, "ACDEFG"), "ACDEFG", {}},
      {"a line of blanks is not empty", "AC\n   \nDE\n", "", indicesOf(config, "ACDE"), "ACDE", {}},
      {"C-terminal mark ends only its line", "AC$\nDE", "", indicesOf(config, "ACDE"), "ACDE", {}},
      {"text after the C-terminal mark", "AC$XX\nDE", "", indicesOf(config, "ACDE"), "ACDE", {}},
      {"N-terminal mark opening a later line", "AC\n^DE", "", indicesOf(config, "ACDE"), "ACDE", {}},
      {"bracketed gap", "AC[80]DE", "", {4, 8, 2, 7, 10}, "AC[80]DE", {}},
      {"gap character", "A_C\n", "", {4, 2, 8}, "A_C", {}},
      {"final B reads as D", "AB\nAB\n", "", indicesOf(config, "ADAD"), "ADAD", {}},
      {"CRLF line ends", ">h\r\nAC\r\nDE\r\n", "h", indicesOf(config, "ACDE"), "ACDE", {}},
      {"CRLF empty line ends the sequence", "AC\r\n\r\nDE\r\n", "", indicesOf(config, "AC"), "AC", {}},
      {"two modifications", ">h\n#MODS ModA:S:12 ModB,T,5\nAC\n", "h", indicesOf(config, "AC"), "AC",
       {{0, 19, 12}, {1, 20, 5}}},
      {"#MOD as the first line", "#MOD ModA:S:1\nAC", "", indicesOf(config, "AC"), "AC", {{0, 19, 1}}},
      {"one-character word ends the entries", "#MODS x ModA:S:12\nAC", "", indicesOf(config, "AC"), "AC", {}},
      {"lone # ends the entries", "#MODS ModB:T:1 # ModA:S:2\n", "", {}, "", {{1, 20, 1}}},
      {"words beginning with # are skipped", "#MODS ModB:T:1 #x ModA:S:2\n", "", {}, "", {{1, 20, 1}, {0, 19, 2}}},
      {"keyword joined to an entry is skipped", "#MODSModA:S:1\nAC", "", indicesOf(config, "AC"), "AC", {}},
      {"missing position", "#MODS ModA:S\nAC", "", indicesOf(config, "AC"), "AC", {{0, 19, -1}}},
      {"empty position", "#MODS ModA:S:\n", "", {}, "", {{0, 19, -1}}},
      {"position of letters", "#MODS ModA:S:abc\n", "", {}, "", {{0, 19, -1}}},
      {"position followed by letters", "#MODS ModA:S:+4x\n", "", {}, "", {{0, 19, 4}}},
      {"negative position", "#MODS ModA:S:-2\n", "", {}, "", {{0, 19, -2}}},
      {"position too large for an int", "#MODS ModA:S:99999999999\n", "", {}, "", {{0, 19, -1}}},
      {"text after the third field ignored", "#MODS ModA,S:7:junk\n", "", {}, "", {{0, 19, 7}}},
      {"tab between entries", "#MODS\tModA:S:3\tModB:T:4\n", "", {}, "", {{0, 19, 3}, {1, 20, 4}}},
      {"mark as residue label", "#MODS ModA:^:1\n", "", {}, "", {{0, 0, 1}}},
      {"residue not compared with the definition", "#MODS ModA:K:1\n", "", {}, "", {{0, 15, 1}}},
      {"modifications line with CRLF", "#MODS ModA:S:3\r\nAC\r\n", "", indicesOf(config, "AC"), "AC", {{0, 19, 3}}},
      {"modifications line without sequence", ">h\n#MODS ModA:S:1", "h", {}, "", {{0, 19, 1}}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("seq.txt", c.file);
    ProteinSequence sequence;
    bool result = false;
    const Captured run = capture([&] { result = sequence.read(path, config); });
    // The checks below would compare a half-read sequence if reading had stopped, so the test ends
    // here with the output as the reason.
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output;
    EXPECT_TRUE(result) << c.name;
    // A file that can be read produces no message, even where entries were skipped or a position
    // was unusable.
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_EQ(sequence.name, c.header) << c.name;
    EXPECT_EQ(sequence.residues, c.residues) << c.name;
    EXPECT_EQ(sequence.text, c.text) << c.name;
    EXPECT_EQ(modsOf(sequence), c.mods) << c.name;
    // The sequence keeps a pointer to the caller's configuration and not a copy, so the
    // configuration has to outlive it.
    EXPECT_EQ(sequence.config, &config) << c.name;
  }
}

// A > or # is accepted only in its place before the sequence; later it reaches the residue parser
// as a bad token. The error holds the line being parsed and not the whole file, so E*F on the
// second line is reported without ACD.
TEST(ProteinSequence, FaultySequenceLinesStopWithThePeptideError) {
  const Config config = configWithMods();
  struct Case {
    const char* name;
    std::string file;
    std::string line;  // the line the parser was given
    // Counted from zero within that line, at the start of the residue that failed. In AC followed
    // by a lone carriage return it is 1, because the C is taken together with the character after
    // it as one label.
    std::size_t position;
    std::string output;
  } cases[] = {
      {"second header line", ">h\n>h2\nAC\n", ">h2", 0, parseError(">h2", 0, "Bad token: >")},
      {"modifications line after the sequence", "ACD\n#MODS ModA:S:1\n", "#MODS ModA:S:1", 0,
       parseError("#MODS ModA:S:1", 0, "Bad token: #")},
      {"lower-case sequence", ">h\nacd\n", "acd", 0, parseError("acd", 0, "Bad token: a")},
      {"bare carriage return at the end of the file", "AC\r", "AC\r", 1, parseError("AC\r", 1, "Bad AA label: 'C\r'")},
      {"error on a later line", "ACD\nE*F\n", "E*F", 0, parseError("E*F", 0, "Bad AA label: 'E*'")},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("seq.txt", c.file);
    ProteinSequence sequence;
    const auto error = thrownBy<PeptideError>([&] { sequence.read(path, config); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->text(), c.line) << c.name;
    EXPECT_EQ(error->position(), c.position) << c.name;

    // The same read again, this time with the error left to end the run, which gives status 1 and
    // the message on the output.
    const Captured run = capture([&] { sequence.read(path, config); });
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
  }
}

TEST(ProteinSequence, FaultyModificationsStop) {
  const Config config = configWithMods();
  using Kind = SequenceFileError::Kind;
  struct Case {
    const char* name;
    std::string file;
    // The name is looked up before the residue label, so Nope:s:3 is an unknown modification
    // although its label is bad too. A missing label counts as an unknown empty one, which is why
    // ModA alone fails with an empty subject.
    Kind kind;
    // The part of the entry that was not recognised, taken from the first faulty entry. It is a
    // std::string because a NUL byte is an ordinary character of a name: Mod, NUL, A is reported
    // whole.
    std::string subject;
    // Counted from 1 in the file, so a header moves the modifications line to 2.
    long line;
    std::string output;
  } cases[] = {
      {"lower-case residue label", "#MODS ModA:s:3\n", Kind::UnknownModResidue, "s", 1,
       "Error: unknows mod AA 's' !\n"},
      {"unknown name", "#MODS Phospho:S:3\n", Kind::UnknownMod, "Phospho", 1, "Error: unknown mod 'Phospho' !\n"},
      {"name checked before label", "#MODS Nope:s:3\n", Kind::UnknownMod, "Nope", 1, "Error: unknown mod 'Nope' !\n"},
      {"names match exactly", "#MODS moda:S:3\n", Kind::UnknownMod, "moda", 1, "Error: unknown mod 'moda' !\n"},
      {"missing label", "#MODS ModA:\n", Kind::UnknownModResidue, "", 1, "Error: unknows mod AA '' !\n"},
      {"empty label", "#MODS ModA::3\n", Kind::UnknownModResidue, "", 1, "Error: unknows mod AA '' !\n"},
      {"name alone", "#MODS ModA\n", Kind::UnknownModResidue, "", 1, "Error: unknows mod AA '' !\n"},
      {"empty name", "#MODS :S:3\n", Kind::UnknownMod, "", 1, "Error: unknown mod '' !\n"},
      {"B is no label", "#MODS ModA:B:3\n", Kind::UnknownModResidue, "B", 1, "Error: unknows mod AA 'B' !\n"},
      {"a good entry before a bad one", "#MODS ModA:S:1 ModC:T:2\n", Kind::UnknownMod, "ModC", 1,
       "Error: unknown mod 'ModC' !\n"},
      {"modifications line after the header", ">h\n#MODS ModA:S:1 ModC:T:2\n", Kind::UnknownMod, "ModC", 2,
       "Error: unknown mod 'ModC' !\n"},
      {"NUL byte in a name", "#MODS Mod\0A:S:1\n"s, Kind::UnknownMod, "Mod\0A"s, 1,
       "Error: unknown mod 'Mod\0A' !\n"s},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("seq.txt", c.file);
    ProteinSequence sequence;
    const auto error = thrownBy<SequenceFileError>([&] { sequence.read(path, config); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->kind(), c.kind) << c.name;
    EXPECT_EQ(error->subject(), c.subject) << c.name;
    EXPECT_EQ(error->file(), path) << c.name;
    EXPECT_EQ(error->line(), c.line) << c.name;

    const Captured run = capture([&] { sequence.read(path, config); });
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
  }
}

// The exception's own text differs from the message printed when the program stops: it begins with
// path and line number, as in seq.txt:2:, and has no line feed at its end.
TEST(ProteinSequence, ErrorsDescribeThemselvesOnOneLine) {
  const Config config = configWithMods();
  ScratchDir dir;
  struct Case {
    std::string file;
    std::string what;  // after "PATH:"
  } cases[] = {
      {"#MODS Phospho:S:3\n", "1: unknown modification 'Phospho' in the #MODS line"},
      {">h\n#MODS ModA:s:3\n", "2: unknown residue label 's' in the #MODS line"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.write("seq.txt", c.file);
    ProteinSequence sequence;
    const auto error = thrownBy<SequenceFileError>([&] { sequence.read(path, config); });
    ASSERT_TRUE(error) << c.file;
    EXPECT_EQ(error->what(), path + ":" + c.what);
  }
}

// The warning is the driver's (tests/driver/run_test.cpp); the reader only says so.
TEST(ProteinSequence, EmptyFileReadsAsNothingAndKeepsWhatWasRead) {
  const Config config = configWithMods();
  ScratchDir dir;
  const std::string full = dir.write("full.txt", ">first\nACD\n");
  const std::string empty = dir.write("empty.txt", "");
  // One object takes both reads, since the point is what the second leaves behind from the first.
  ProteinSequence sequence;
  // Starts as true so that the check for false proves that the second read returned it.
  bool result = true;
  const Captured run = capture([&] {
    sequence.read(full, config);
    result = sequence.read(empty, config);
  });
  ASSERT_FALSE(run.stopped) << run.output;
  EXPECT_FALSE(result);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(sequence.name, "first");
  EXPECT_EQ(sequence.residues, indicesOf(config, "ACD"));
}

TEST(ProteinSequence, UnreadablePathsStop) {
  const Config config = configWithMods();
  ScratchDir dir;
  for (const std::string& path : dir.unreadablePaths()) {
    ProteinSequence sequence;
    const auto error = thrownBy<SequenceFileError>([&] { sequence.read(path, config); });
    ASSERT_TRUE(error) << path;
    // No line has been read at this point, so the text of this error has the path but no line
    // number.
    EXPECT_EQ(error->kind(), SequenceFileError::Kind::CannotOpen) << path;
    EXPECT_EQ(error->file(), path) << path;
    EXPECT_EQ(error->what(), path + ": cannot open the sequence file") << path;

    const Captured run = capture([&] { sequence.read(path, config); });
    EXPECT_TRUE(run.stopped) << path;
    EXPECT_EQ(run.status, 1) << path;
    EXPECT_EQ(run.output, "Error: couldn't open file for reading :\n" + path + "\n");
  }
}

// The residue count shows whether a long line was taken in one piece. If 4095 characters were read
// first and the line feed left over, that rest could pass for an empty line and end the sequence
// at 4095 residues instead of 4096.
TEST(ProteinSequence, LongLinesAreReadWhole) {
  const Config config = configWithMods();
  struct Case {
    const char* name;
    std::string file;
    std::size_t residues;
  } cases[] = {
      {"one line of 10000 residues", std::string(10000, 'A') + "\n", 10000},
      {"a line of exactly 4095 residues goes on to the next line", std::string(4095, 'G') + "\nC\n", 4096},
      {"a line of 4096 residues then more", std::string(4096, 'G') + "\nCC", 4098},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("seq.txt", c.file);
    ProteinSequence sequence;
    const Captured run = capture([&] { sequence.read(path, config); });
    // Shortened because the message can repeat the faulty line, which has thousands of characters
    // here.
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output.substr(0, 200);
    EXPECT_EQ(sequence.residues.size(), c.residues) << c.name;
    EXPECT_EQ(sequence.text.size(), c.residues) << c.name;
  }
}

// Entry i is the mass of the first i residues, so n residues give n + 1 entries and the first is
// 0. The configuration has an optional modification for S, but it does not enter the mass of S in
// AGS.
TEST(ProteinSequence, PrefixMassesAndTotalMass) {
  const Config config = configWithMods();
  constexpr double A = 71.03711;
  constexpr double G = 57.02146;
  constexpr double S = 87.03203;
  struct Case {
    const char* name;
    std::string file;
    // The sums are written out from 0.0 in the order of the residues because the comparison is
    // exact: adding doubles in another order can change the last bit.
    std::vector<double> prefix;
  } cases[] = {
      {"no residues", "\n", {0.0}},
      {"A, G, S", "AGS\n", {0.0, 0.0 + A, 0.0 + A + G, 0.0 + A + G + S}},
      {"bracketed gap counts its table mass", "A[80]G", {0.0, 0.0 + A, 0.0 + A + 9999.999, 0.0 + A + 9999.999 + G}},
      {"residues of several lines", "A\nG", {0.0, 0.0 + A, 0.0 + A + G}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("seq.txt", c.file);
    ProteinSequence sequence;
    const Captured run = capture([&] { sequence.read(path, config); });
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output;
    // Six leftover values, more than any case needs, show that prefixMasses replaces the contents
    // and shrinks the vector: AGS must leave four entries.
    std::vector<double> prefix = {-1.0, -2.0, -3.0, -4.0, -5.0, -6.0};
    sequence.prefixMasses(prefix);
    EXPECT_EQ(prefix, c.prefix) << c.name;
    // The total is the bare sum of the residues, equal to the last prefix to the last bit, with
    // nothing added for the ends of the chain.
    EXPECT_EQ(sequence.totalMass(), c.prefix.back()) << c.name;
  }
}

}  // namespace
}  // namespace tessaline
