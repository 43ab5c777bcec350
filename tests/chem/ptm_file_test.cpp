/*
 * Checks the reading of PTM definition files, in which a line holds residues, mass, kind, region,
 * name and display name, separated by blank space. There are two ways in: readPtmDefinitions
 * returns the list or throws a PtmFileError, while Config::readPtmFile stores the list in the
 * Config and, on an error, prints a message and stops with status 1. The error tests send the same
 * content through both. The Config's ptmsLoaded flag links the calls: a successful read sets it,
 * and from then on readPtmFile does nothing.
 */
#include "chem/ptm_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/config.h"
#include "support/capture.h"
#include "support/fixtures.h"

namespace tessaline {
namespace {

using namespace std::string_literals;
using testing::capture;
using testing::Captured;
using testing::inDirectory;
using testing::ScratchDir;
using testing::tablesOnly;
using testing::thrownBy;
using Kind = PtmFileError::Kind;

// The file is written and read within this call, while its ScratchDir exists. The results reach
// the caller through config, which is taken by reference, and through the captured run.
Captured readFile(Config& config, const std::string& content) {
  ScratchDir dir;
  const std::string path = dir.write("ptms.txt", content);
  return capture([&] { config.readPtmFile(path); });
}

// The case tables fill this by position, so the order of the members must match the order of
// values in their rows.
struct Expected {
  // Table indices in the order written, repetitions included: "S:S" gives 19, 19. Empty tokens are
  // dropped, so ":," gives an empty list and the line still counts as a definition.
  std::vector<int> residues;
  // Taken from the number at the start of the field: "15.99Da" gives 15.99 and "0x10" gives 0, its
  // leading zero. Text without a number, "inf" and an overflowing "1e400" read as 0 and raise no
  // error.
  double delta;
  // 1 for the exact word OPTIONAL; "Optional" and FIXED both give 0.
  int isOptional;
  // ALL, N_TERM and C_TERM must be spelled exactly so. Other text is read as an offset from its
  // leading number, which makes "3rd" OFFSET 3 and both "all" and "Any" OFFSET 0.
  PtmRegion region;
  int regionOffset;
  std::string name;
  std::string displayName;
};

// Uses EXPECT throughout, so one call reports all the fields that differ. The caller must have
// checked that the definition exists.
void expectDefinition(const PtmDefinition& d, const Expected& e, const std::string& what) {
  EXPECT_EQ(d.residues, e.residues) << what;
  EXPECT_EQ(d.delta, e.delta) << what;
  EXPECT_EQ(d.isOptional, e.isOptional) << what;
  EXPECT_EQ(d.region, e.region) << what;
  EXPECT_EQ(d.regionOffset, e.regionOffset) << what;
  EXPECT_EQ(d.name, e.name) << what;
  EXPECT_EQ(d.displayName, e.displayName) << what;
}

constexpr PtmRegion ALL = PtmRegion::ALL;
constexpr PtmRegion OFFSET = PtmRegion::OFFSET;

TEST(PtmFile, DefinitionLinesAndTheirFields) {
  struct Case {
    const char* name;
    std::string line;
    Expected expected;
  } cases[] = {
      {"plain definition", "S:T,Y 80.0 OPTIONAL ALL ModA mA\n", {{19, 20, 22}, 80.0, 1, ALL, 0, "ModA", "mA"}},
      {"mass field # reads as 0", "S # OPTIONAL ALL a b\n", {{19}, 0.0, 1, ALL, 0, "a", "b"}},
      {"seventh field ignored", "S 1 OPTIONAL ALL a b c\n", {{19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"colons", "S:T:Y 1 OPTIONAL ALL a b\n", {{19, 20, 22}, 1.0, 1, ALL, 0, "a", "b"}},
      {"commas", "S,T,Y 1 OPTIONAL ALL a b\n", {{19, 20, 22}, 1.0, 1, ALL, 0, "a", "b"}},
      {"empty token ignored", "S,T::Y 1 OPTIONAL ALL a b\n", {{19, 20, 22}, 1.0, 1, ALL, 0, "a", "b"}},
      {"separators mixed", "S:T,Y 1 OPTIONAL ALL a b\n", {{19, 20, 22}, 1.0, 1, ALL, 0, "a", "b"}},
      {"repetitions kept", "S:S 1 OPTIONAL ALL a b\n", {{19, 19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"separators only give no residue", ":, 1 OPTIONAL ALL a b\n", {{}, 1.0, 1, ALL, 0, "a", "b"}},
      {"N_TERM residue", "N_TERM 42.01 OPTIONAL N_TERM a b\n", {{0}, 42.01, 1, PtmRegion::N_TERM, 0, "a", "b"}},
      {"C_TERM residue", "C_TERM 1 OPTIONAL C_TERM a b\n", {{1}, 1.0, 1, PtmRegion::C_TERM, 0, "a", "b"}},
      {"marks as labels", "^:M 1 OPTIONAL ALL a b\n", {{0, 16}, 1.0, 1, ALL, 0, "a", "b"}},
      {"C mark, gap and X", "$,_,X 1 OPTIONAL ALL a b\n", {{1, 2, 3}, 1.0, 1, ALL, 0, "a", "b"}},
      {"region 9", "S 1 OPTIONAL 9 a b\n", {{19}, 1.0, 1, OFFSET, 9, "a", "b"}},
      {"region -9", "S 1 OPTIONAL -9 a b\n", {{19}, 1.0, 1, OFFSET, -9, "a", "b"}},
      {"region +3", "S 1 OPTIONAL +3 a b\n", {{19}, 1.0, 1, OFFSET, 3, "a", "b"}},
      {"region all in lower case", "S 1 OPTIONAL all a b\n", {{19}, 1.0, 1, OFFSET, 0, "a", "b"}},
      {"region word Any", "S 1 OPTIONAL Any a b\n", {{19}, 1.0, 1, OFFSET, 0, "a", "b"}},
      {"region of a lone sign", "S 1 OPTIONAL + a b\n", {{19}, 1.0, 1, OFFSET, 0, "a", "b"}},
      {"region 3rd", "S 1 OPTIONAL 3rd a b\n", {{19}, 1.0, 1, OFFSET, 3, "a", "b"}},
      {"kind Optional is fixed", "S 1 Optional ALL a b\n", {{19}, 1.0, 0, ALL, 0, "a", "b"}},
      {"kind FIXED", "S 1 FIXED ALL a b\n", {{19}, 1.0, 0, ALL, 0, "a", "b"}},
      {"mass with exponent", "S 1e2 OPTIONAL ALL a b\n", {{19}, 100.0, 1, ALL, 0, "a", "b"}},
      {"mass of letters", "S abc OPTIONAL ALL a b\n", {{19}, 0.0, 1, ALL, 0, "a", "b"}},
      {"negative mass", "S -5 OPTIONAL ALL a b\n", {{19}, -5.0, 1, ALL, 0, "a", "b"}},
      {"inf is no number", "S inf OPTIONAL ALL a b\n", {{19}, 0.0, 1, ALL, 0, "a", "b"}},
      {"hexadecimal reads its zero", "S 0x10 OPTIONAL ALL a b\n", {{19}, 0.0, 1, ALL, 0, "a", "b"}},
      {"overflowing mass reads as 0", "S 1e400 OPTIONAL ALL a b\n", {{19}, 0.0, 1, ALL, 0, "a", "b"}},
      {"mass followed by letters", "S 15.99Da OPTIONAL ALL a b\n", {{19}, 15.99, 1, ALL, 0, "a", "b"}},
      {"tabs and blank runs", "\t S  1\t\tOPTIONAL ALL  a\tb\n", {{19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"CRLF line end", "S 1 OPTIONAL ALL a b\r\n", {{19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"carriage return inside the line is blank space", "S 1\rOPTIONAL ALL a b\n",
       {{19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"last line without line feed", "S 1 OPTIONAL ALL a b", {{19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"last line ending in a bare carriage return", "S 1 OPTIONAL ALL a b\r",
       {{19}, 1.0, 1, ALL, 0, "a", "b"}},
      {"NUL byte inside the name", "S 1 OPTIONAL ALL a\0z b\n"s,
       {{19}, 1.0, 1, ALL, 0, "a\0z"s, "b"}},
  };
  for (const Case& c : cases) {
    // Each row needs a Config that has not loaded a file yet, or the read would be skipped.
    Config config = tablesOnly(false);
    const Captured run = readFile(config, c.line);
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_TRUE(config.ptmsLoaded) << c.name;
    // Has to be an ASSERT, because the next line indexes the first element.
    ASSERT_EQ(config.ptms.size(), 1u) << c.name;
    expectDefinition(config.ptms[0], c.expected, c.name);
  }
}

// A line is passed over when its first non-blank character is '#' or when it has fewer than six
// fields. Both are decided before any field is interpreted, so the unknown label q and the region
// 99 go unreported here.
TEST(PtmFile, LinesThatAreNoDefinition) {
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty file", ""},
      {"comment", "# S 1 OPTIONAL ALL a b\n"},
      {"comment after leading blanks", "   #S 1 OPTIONAL ALL a b\n"},
      {"five fields", "S 1 OPTIONAL ALL a\n"},
      {"blank lines", "\n  \t\n\r\n"},
      {"comments only", "# one\n#two\n#S:T 80 OPTIONAL ALL ModA mA\n"},
      {"an unknown residue in a comment is not looked at", "#q 1 OPTIONAL 99 a b\n"},
      {"an unknown residue on a short line is not looked at", "q 1 OPTIONAL 99 a\n"},
  };
  for (const Case& c : cases) {
    Config config = tablesOnly(false);
    config.ptms.push_back(PtmDefinition{});  // replaced by the file's (empty) list
    const Captured run = readFile(config, c.content);
    EXPECT_FALSE(run.stopped) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_TRUE(config.ptms.empty()) << c.name;
    // A file without definitions still counts as loaded, so a later read would be skipped.
    EXPECT_TRUE(config.ptmsLoaded) << c.name;
  }
}

TEST(PtmFile, DefinitionsKeepFileOrder) {
  Config config = tablesOnly(false);
  const Captured run = readFile(config,
                                "# known modifications\n"
                                "S:T:Y 79.96633 OPTIONAL ALL Phospho ph\n"
                                "\n"
                                "K 14.01565 FIXED ALL Methyl me\n"
                                "N_TERM 42.01057 OPTIONAL N_TERM Acetyl ac\n");
  ASSERT_FALSE(run.stopped) << run.output;
  ASSERT_EQ(config.ptms.size(), 3u);
  EXPECT_EQ(config.ptms[0].name, "Phospho");
  EXPECT_EQ(config.ptms[1].name, "Methyl");
  EXPECT_EQ(config.ptms[2].name, "Acetyl");
  // The index is a place in the list, not a line of the file: Acetyl stands on the fifth line but
  // is third in the list, as the comment and the blank line take no place.
  EXPECT_EQ(config.findPtm("Acetyl"), 2);
}

TEST(PtmFile, LongLinesAreReadWhole) {
  std::string residues = "S";
  for (int i = 0; i < 3000; ++i) residues += ":T";
  // Round brackets make one element of value 19; braces would make two elements, 1 and 19. With
  // the 3000 entries of 20 added next, this matches the "S" and 3000 ":T" built above.
  std::vector<int> expected(1, 19);
  expected.insert(expected.end(), 3000, 20);
  struct Case {
    const char* name;
    std::string content;
    std::vector<int> residues;
    std::string displayName;
  } cases[] = {
      {"very long residue field", residues + " 1 OPTIONAL ALL a b\n", expected, "b"},
      {"definition after 400 blanks", std::string(400, ' ') + "S 1 OPTIONAL ALL a b\n", {19}, "b"},
      {"very long display name", "S 1 OPTIONAL ALL a " + std::string(1000, 'd') + "\n", {19},
       std::string(1000, 'd')},
  };
  for (const Case& c : cases) {
    Config config = tablesOnly(false);
    const Captured run = readFile(config, c.content);
    // A failure message can echo the whole line, thousands of characters here, so only its start
    // is shown.
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output.substr(0, 200);
    ASSERT_EQ(config.ptms.size(), 1u) << c.name;
    EXPECT_EQ(config.ptms[0].residues, c.residues) << c.name;
    EXPECT_EQ(config.ptms[0].displayName, c.displayName) << c.name;
  }
}

TEST(PtmFile, ErrorsStopWithTheirMessage) {
  // The 300 colons enclose empty tokens, which are ignored, so q is the faulty one. The long field
  // must come back uncut in the message.
  const std::string longField = "S" + std::string(300, ':') + "T:q";
  struct Case {
    const char* name;
    std::string content;
    Kind kind;
    // The faulty text as written, not the number read from it: "12th" stays "12th", and a region
    // beyond the range of int keeps all its digits.
    std::string subject;
    // Counts from 1 and includes comments, blank lines and short lines.
    long line;
    // A residue error echoes the line with its own line end and then adds a line feed. Hence two
    // line feeds at the end for most lines, but one when the last line of the file has none.
    std::string output;
  } cases[] = {
      {"lower-case residue", "s 1 OPTIONAL ALL a b\n", Kind::UnknownResidue, "s", 1,
       "Unkown aa s  in PTM:\ns 1 OPTIONAL ALL a b\n\n"},
      {"B is not a label", "B 1 OPTIONAL ALL a b\n", Kind::UnknownResidue, "B", 1,
       "Unkown aa B  in PTM:\nB 1 OPTIONAL ALL a b\n\n"},
      {"bad token among good ones", "S,q:T 1 OPTIONAL ALL a b\n", Kind::UnknownResidue, "q", 1,
       "Unkown aa q  in PTM:\nS,q:T 1 OPTIONAL ALL a b\n\n"},
      {"line echoed with its blanks", "  B\t1 OPTIONAL ALL a b\n", Kind::UnknownResidue, "B", 1,
       "Unkown aa B  in PTM:\n  B\t1 OPTIONAL ALL a b\n\n"},
      {"CRLF echoed", "B 1 OPTIONAL ALL a b\r\n", Kind::UnknownResidue, "B", 1,
       "Unkown aa B  in PTM:\nB 1 OPTIONAL ALL a b\r\n\n"},
      {"last line without line feed", "B 1 OPTIONAL ALL a b", Kind::UnknownResidue, "B", 1,
       "Unkown aa B  in PTM:\nB 1 OPTIONAL ALL a b\n"},
      {"bare carriage return at the end of the file", "B 1 OPTIONAL ALL a b\r", Kind::UnknownResidue, "B", 1,
       "Unkown aa B  in PTM:\nB 1 OPTIONAL ALL a b\r\n"},
      {"NUL byte inside the residue field", "S\0 1 OPTIONAL ALL a b\n"s, Kind::UnknownResidue, "S\0"s, 1,
       "Unkown aa S\0  in PTM:\nS\0 1 OPTIONAL ALL a b\n\n"s},
      {"residue error in a very long field", longField + " 1 OPTIONAL ALL a b\n", Kind::UnknownResidue, "q", 1,
       "Unkown aa q  in PTM:\n" + longField + " 1 OPTIONAL ALL a b\n\n"},
      {"residues are checked before the region", "q 1 OPTIONAL 10 a b\n", Kind::UnknownResidue, "q", 1,
       "Unkown aa q  in PTM:\nq 1 OPTIONAL 10 a b\n\n"},
      {"region 10", "S 1 OPTIONAL 10 a b\n", Kind::BadRegion, "10", 1, "Error: bad PTM region : 10\n"},
      {"region -10", "S 1 OPTIONAL -10 a b\n", Kind::BadRegion, "-10", 1, "Error: bad PTM region : -10\n"},
      {"region number followed by letters", "S 1 OPTIONAL 12th a b\n", Kind::BadRegion, "12th", 1,
       "Error: bad PTM region : 12th\n"},
      {"overflowing region shown as written", "S 1 OPTIONAL 99999999999999999999 a b\n", Kind::BadRegion,
       "99999999999999999999", 1, "Error: bad PTM region : 99999999999999999999\n"},
      {"region just past int range", "S 1 OPTIONAL -2147483649 a b\n", Kind::BadRegion, "-2147483649", 1,
       "Error: bad PTM region : -2147483649\n"},
      {"duplicate name", "S 1 OPTIONAL ALL a b\nT 2 FIXED ALL a c\n", Kind::RepeatedName, "a", 2,
       "Error: a is already used!\n"},
      {"first repeated name in list order",
       "S 1 OPTIONAL ALL a x\nS 1 OPTIONAL ALL b x\nS 1 OPTIONAL ALL b x\nS 1 OPTIONAL ALL a x\n", Kind::RepeatedName,
       "b", 3, "Error: b is already used!\n"},
      {"repeated name counted in file lines", "# names\n\nS 1 OPTIONAL ALL a x\nshort line\nT 1 OPTIONAL ALL a y\n",
       Kind::RepeatedName, "a", 5, "Error: a is already used!\n"},
      {"later bad residue reported instead of an earlier duplicate",
       "S 1 OPTIONAL ALL a b\nT 2 OPTIONAL ALL a c\nZ 3 OPTIONAL ALL d e\n", Kind::UnknownResidue, "Z", 3,
       "Unkown aa Z  in PTM:\nZ 3 OPTIONAL ALL d e\n\n"},
      {"later bad region reported instead of an earlier duplicate",
       "S 1 OPTIONAL ALL a b\nT 2 OPTIONAL ALL a c\nY 3 OPTIONAL -12 d e\n", Kind::BadRegion, "-12", 3,
       "Error: bad PTM region : -12\n"},
      {"first faulty line wins", "S 1 OPTIONAL 11 a b\nq 1 OPTIONAL ALL c d\n", Kind::BadRegion, "11", 1,
       "Error: bad PTM region : 11\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("ptms.txt", c.content);
    // This Config only supplies the residue labels; the definitions would be returned, not stored
    // in it.
    const auto error = thrownBy<PtmFileError>([&] { readPtmDefinitions(path, tablesOnly()); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->kind(), c.kind) << c.name;
    EXPECT_EQ(error->subject(), c.subject) << c.name;
    EXPECT_EQ(error->file(), path) << c.name;
    EXPECT_EQ(error->line(), c.line) << c.name;

    Config config = tablesOnly(false);
    // This entry stands for an earlier list. It must survive the failed read below, even in rows
    // where some lines were read well before the error.
    config.ptms.push_back(PtmDefinition{});
    const Captured run = readFile(config, c.content);
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
    // With the flag still unset, a later read is not skipped.
    EXPECT_FALSE(config.ptmsLoaded) << c.name;
    EXPECT_EQ(config.ptms.size(), 1u) << c.name << ": a failed read keeps the definitions";
  }
}

// The text has the form PATH:LINE: message. The carriage return of a CRLF line does not get into
// it, and a control byte inside a token is written out, as in S\x01.
TEST(PtmFile, ErrorsDescribeThemselvesOnOneLine) {
  struct Case {
    const char* name;
    std::string content;
    std::string what;  // after "PATH:"
  } cases[] = {
      {"unknown residue", "S 1 OPTIONAL ALL a b\nS,q 1 OPTIONAL ALL c d\r\n",
       "2: unknown residue 'q' in a PTM definition"},
      {"bad region", "S 1 OPTIONAL 10 a b\n", "1: bad PTM region '10' (ALL, N_TERM, C_TERM or -9 to 9)"},
      {"repeated name", "S 1 OPTIONAL ALL a b\nT 1 OPTIONAL ALL a c\n", "2: the PTM name 'a' is already used"},
      {"control bytes written out", "S\x01 1 OPTIONAL ALL a b\n", "1: unknown residue 'S\\x01' in a PTM definition"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("ptms.txt", c.content);
    const auto error = thrownBy<PtmFileError>([&] { readPtmDefinitions(path, tablesOnly()); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->what(), path + ":" + c.what) << c.name;
  }
}

// Names are compared with regard to case. Both lines also share the display name x, which may be
// repeated.
TEST(PtmFile, NamesDifferingInCaseAreDistinct) {
  Config config = tablesOnly(false);
  const Captured run = readFile(config, "S 1 OPTIONAL ALL Mod x\nT 1 OPTIONAL ALL mod x\n");
  EXPECT_FALSE(run.stopped) << run.output;
  EXPECT_EQ(config.ptms.size(), 2u);
}

TEST(PtmFile, UnreadablePathsStop) {
  ScratchDir dir;
  for (const std::string& path : dir.unreadablePaths()) {
    const auto error = thrownBy<PtmFileError>([&] { readPtmDefinitions(path, tablesOnly()); });
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->kind(), Kind::CannotOpen) << path;
    EXPECT_EQ(error->file(), path) << path;
    // Lines count from 1, so 0 means that the error belongs to no line; what() then leaves the
    // number out.
    EXPECT_EQ(error->line(), 0) << path;
    EXPECT_EQ(error->what(), path + ": cannot open the PTM file") << path;

    Config config = tablesOnly(false);
    const Captured run = capture([&] { config.readPtmFile(path); });
    EXPECT_TRUE(run.stopped) << path;
    EXPECT_EQ(run.status, 1) << path;
    EXPECT_EQ(run.output, "Error: couldn't open PTM file: " + path + "\n") << path;
  }
}

// The Config passed in is const and serves as a label table, so its own list stays empty while the
// definitions come back as the return value.
TEST(PtmFile, DefinitionsReadWithoutAConfigOfTheirOwn) {
  ScratchDir dir;
  const std::string path = dir.write("ptms.txt", "S:T 80 OPTIONAL ALL ModA mA\nK 14 FIXED 2 ModB mB\n");
  const Config labels = tablesOnly();
  const std::vector<PtmDefinition> ptms = readPtmDefinitions(path, labels);
  ASSERT_EQ(ptms.size(), 2u);
  expectDefinition(ptms[0], {{19, 20}, 80.0, 1, ALL, 0, "ModA", "mA"}, "first");
  expectDefinition(ptms[1], {{15}, 14.0, 0, OFFSET, 2, "ModB", "mB"}, "second");
  EXPECT_TRUE(labels.ptms.empty());
}

// The first read has to succeed, as it is what sets ptmsLoaded. Had the second call tried to open
// its path, the run would have stopped with the message for files that cannot be opened.
TEST(PtmFile, ReadsOnlyOnce) {
  Config config = tablesOnly(false);
  ASSERT_FALSE(readFile(config, "S 1 OPTIONAL ALL a b\n").stopped);
  // Once loaded, a second read changes nothing, even for a file that does not exist.
  const Captured again = capture([&] { config.readPtmFile("/nonexistent/ptms.txt"); });
  EXPECT_FALSE(again.stopped);
  EXPECT_EQ(again.output, "");
  ASSERT_EQ(config.ptms.size(), 1u);
  EXPECT_EQ(config.ptms[0].name, "a");
}

}  // namespace
}  // namespace tessaline
