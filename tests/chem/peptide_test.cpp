/*
 * Checks how a peptide string becomes residue indices, gap masses and a total mass, how it is
 * written back as text, and how an unreadable string is reported. Good strings go through parse
 * and then toText inside capture, which records the output and whether the run stopped. Bad
 * strings are parsed under thrownBy to look at the PeptideError itself, and the larger error table
 * parses them again under capture to look at the printed message and exit status.
 */
#include "chem/peptide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"
#include "support/fixtures.h"
#include "support/parse_error.h"

namespace tessaline {
namespace {

using namespace std::string_literals;
using testing::capture;
using testing::Captured;
using testing::parseError;
using testing::tablesOnly;
using testing::thrownBy;

// These have to equal the masses in the Config's table exactly, because the sums built from them
// are compared with EXPECT_EQ, which allows no rounding difference.
constexpr double A = 71.03711;
constexpr double C = 103.00919;
constexpr double D = 115.02694;
constexpr double E = 129.04259;
constexpr double X = 113.08406;
constexpr double GAP = 9999.999;

// "A[80.5]C" gives indices 4, 2, 8, one gap mass of 80.5 and a mass of A + 80.5 + C. A bracketed
// gap and '_' share index 2, but '_' takes its mass from the table. A B that ends the string is
// read as D, and '$' ends the reading, so even invalid text after it raises no error.
TEST(Peptide, ParsesResiduesGapsAndMarks) {
  const Config config = tablesOnly();
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> residues;
    // Bracketed masses only. "_[80.5]E_[1.25]C" has four residues of index 2 but two masses, so
    // the first mass belongs to the second gap residue, not to the first.
    std::vector<double> gapMasses;
    double mass;  // summed in string order, as the parser does
    // Can differ from the input: blanks and end marks are dropped and B has become D. Gap masses
    // are written with six significant digits, so 1234.567 comes back as 1234.57, and parsing this
    // text again need not give the same mass.
    std::string canonical;
  } cases[] = {
      {"empty", "", {}, {}, 0.0, ""},
      {"only blanks, tabs and line feeds", " \t\n \n", {}, {}, 0.0, ""},
      {"three residues", "ACD", {4, 8, 7}, {}, 0.0 + A + C + D, "ACD"},
      {"blanks and tabs between residues", "A C\tD  ", {4, 8, 7}, {}, 0.0 + A + C + D, "ACD"},
      {"trailing line feed", "ACD\n", {4, 8, 7}, {}, 0.0 + A + C + D, "ACD"},
      {"final B counts as D", "AB", {4, 7}, {}, 0.0 + A + D, "AD"},
      {"lone B", "B", {7}, {}, 0.0 + D, "D"},
      {"bracketed gap", "A[80.5]C", {4, 2, 8}, {80.5}, 0.0 + A + 80.5 + C, "A[80.5]C"},
      {"gap text ends at letters", "A[12x]C", {4, 2, 8}, {12.0}, 0.0 + A + 12.0 + C, "A[12]C"},
      {"gap with leading blanks", "A[ 5]C", {4, 2, 8}, {5.0}, 0.0 + A + 5.0 + C, "A[5]C"},
      {"gap at the end", "A[80.5]", {4, 2}, {80.5}, 0.0 + A + 80.5, "A[80.5]"},
      {"N-terminal mark first", "^ACD", {4, 8, 7}, {}, 0.0 + A + C + D, "ACD"},
      {"C-terminal mark alone", "$", {}, {}, 0.0, ""},
      {"text after the C-terminal mark is ignored", "AC$DE", {4, 8}, {}, 0.0 + A + C, "AC"},
      {"even text that is no label", "AC$ D*e[", {4, 8}, {}, 0.0 + A + C, "AC"},
      {"final C-terminal mark", "ACD$", {4, 8, 7}, {}, 0.0 + A + C + D, "ACD"},
      {"unspecified residue", "XA", {3, 4}, {}, 0.0 + X + A, "XA"},
      {"gap character weighs its table mass", "A_C", {4, 2, 8}, {}, 0.0 + A + GAP + C, "A_C"},
      {"gap character last", "A_", {4, 2}, {}, 0.0 + A + GAP, "A_"},
      {"gap characters keep bracketed masses in order", "_[80.5]E_[1.25]C", {2, 2, 10, 2, 2, 8}, {80.5, 1.25},
       0.0 + GAP + 80.5 + E + GAP + 1.25 + C, "_[80.5]E_[1.25]C"},
      {"gap mass with trailing zeros", "[80.50]A", {2, 4}, {80.5}, 0.0 + 80.5 + A, "[80.5]A"},
      {"gap mass of seven significant digits rounded to six", "[1234.567]A", {2, 4}, {1234.567},
       0.0 + 1234.567 + A, "[1234.57]A"},
      {"gap mass written with an exponent", "[1.5e2]A", {2, 4}, {150.0}, 0.0 + 150.0 + A, "[150]A"},
      {"large gap mass", "[1000000]A", {2, 4}, {1000000.0}, 0.0 + 1000000.0 + A, "[1e+06]A"},
  };
  for (const Case& c : cases) {
    Peptide peptide;
    std::string text;
    const Captured run = capture([&] {
      peptide.parse(config, c.text);
      text = peptide.toText(config);
    });
    // ASSERT leaves the whole test at the first row that stops, as the fields checked below may
    // then be only partly filled.
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output;
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_EQ(peptide.residues, c.residues) << c.name;
    EXPECT_EQ(peptide.gapMasses, c.gapMasses) << c.name;
    EXPECT_EQ(peptide.mass, c.mass) << c.name;
    EXPECT_EQ(peptide.nTermIndex, N_TERM_INDEX) << c.name;
    EXPECT_EQ(peptide.cTermIndex, C_TERM_INDEX) << c.name;
    EXPECT_EQ(text, c.canonical) << c.name;
  }
}

// The first string alone would leave a gap mass of 80.5. The second has a gap without a mass of
// its own, so a stale 80.5 would show in gapMasses and a total not reset to 0.0 would show in
// mass.
TEST(Peptide, ParseReplacesEarlierContents) {
  const Config config = tablesOnly();
  Peptide peptide;
  const Captured run = capture([&] {
    peptide.parse(config, "A[80.5]C_");
    peptide.parse(config, "D_E");
  });
  ASSERT_FALSE(run.stopped) << run.output;
  EXPECT_EQ(peptide.residues, (std::vector<int>{7, 2, 10}));
  EXPECT_TRUE(peptide.gapMasses.empty());
  EXPECT_EQ(peptide.mass, 0.0 + D + GAP + E);
  EXPECT_EQ(peptide.toText(config), "D_E");
}

// The kind depends on where a character stands. After a label, other characters join its token, so
// "M(ox)A" fails as label "M(ox)"; at the start or after a gap the character is itself the bad
// token. '^' gives NTermNotFirst with something on both sides of it, but is a plain bad token as
// the last character, even when it is also the first. A '[' in last place is a bad token too,
// while one with text after it lacks its closing bracket.
TEST(Peptide, ErrorsPointAtTheOffendingCharacter) {
  const Config config = tablesOnly();
  using Kind = PeptideError::Kind;
  struct Case {
    const char* name;
    // Rows with a NUL byte need std::string and the s suffix, since a C string would end at that
    // byte.
    std::string text;
    Kind kind;
    // Offset from 0 at which the faulty token or gap begins: "AC5" fails at 1, where the C stands,
    // not at the digit.
    std::size_t position;
    std::string token;
    std::string output;
  } cases[] = {
      {"leading blank", " ACD", Kind::BadToken, 0, " ", parseError(" ACD", 0, "Bad token:  ")},
      {"lower case", "acd", Kind::BadToken, 0, "a", parseError("acd", 0, "Bad token: a")},
      {"character after a gap", "[5]*A", Kind::BadToken, 3, "*", parseError("[5]*A", 3, "Bad token: *")},
      {"NUL byte after a gap", "[5]\0A"s, Kind::BadToken, 3, "\0"s, parseError("[5]\0A"s, 3, "Bad token: \0"s)},
      {"other characters join the token before them", "A*C", Kind::BadLabel, 0, "A*",
       parseError("A*C", 0, "Bad AA label: 'A*'")},
      {"trailing blanks echoed", "A*C  \t", Kind::BadLabel, 0, "A*", parseError("A*C  \t", 0, "Bad AA label: 'A*'")},
      {"closing bracket after a residue", "A]C", Kind::BadLabel, 0, "A]", parseError("A]C", 0, "Bad AA label: 'A]'")},
      {"late bad label", "ACDEFGHIK*", Kind::BadLabel, 8, "K*", parseError("ACDEFGHIK*", 8, "Bad AA label: 'K*'")},
      {"digit after the last residue", "AC5", Kind::BadLabel, 1, "C5", parseError("AC5", 1, "Bad AA label: 'C5'")},
      {"NUL byte after a residue", "A\0C"s, Kind::BadLabel, 0, "A\0"s, parseError("A\0C"s, 0, "Bad AA label: 'A\0'"s)},
      {"B not last", "BA", Kind::BadLabel, 0, "B", parseError("BA", 0, "Bad AA label: 'B'")},
      {"B before a blank", "AB C", Kind::BadLabel, 1, "B", parseError("AB C", 1, "Bad AA label: 'B'")},
      {"token of several characters", "M(ox)A", Kind::BadLabel, 0, "M(ox)",
       parseError("M(ox)A", 0, "Bad AA label: 'M(ox)'")},
      {"token holding a blank", "A D x", Kind::BadLabel, 2, "D x", parseError("A D x", 2, "Bad AA label: 'D x'")},
      {"gap of 0", "A[0]C", Kind::BadGap, 1, "0", parseError("A[0]C", 1, "Bad gap string:0")},
      {"negative gap", "A[-5]C", Kind::BadGap, 1, "-5", parseError("A[-5]C", 1, "Bad gap string:-5")},
      {"empty gap", "A[]C", Kind::BadGap, 1, "", parseError("A[]C", 1, "Bad gap string:")},
      {"gap of letters", "A[x]C", Kind::BadGap, 1, "x", parseError("A[x]C", 1, "Bad gap string:x")},
      {"gap too large for a double", "A[1e400]C", Kind::BadGap, 1, "1e400",
       parseError("A[1e400]C", 1, "Bad gap string:1e400")},
      {"gap of inf", "A[inf]C", Kind::BadGap, 1, "inf", parseError("A[inf]C", 1, "Bad gap string:inf")},
      {"unterminated gap", "A[100", Kind::NoClosingBracket, 1, "",
       parseError("A[100", 1, "(No terminating ']' found).")},
      {"unterminated gap before trailing blanks", "AC[5 \n", Kind::NoClosingBracket, 2, "",
       parseError("AC[5 \n", 2, "(No terminating ']' found).")},
      {"opening bracket last", "AC[", Kind::BadToken, 2, "[", parseError("AC[", 2, "Bad token: [")},
      {"N-terminal mark last", "ACD^", Kind::BadToken, 3, "^", parseError("ACD^", 3, "Bad token: ^")},
      {"N-terminal mark alone", "^", Kind::BadToken, 0, "^", parseError("^", 0, "Bad token: ^")},
      {"N-terminal mark after a residue", "A^CD", Kind::NTermNotFirst, 1, "^",
       "Error: N-terminal should start peptide string: ^\n"},
      {"N-terminal mark after a gap", "[5]^A", Kind::NTermNotFirst, 3, "^",
       "Error: N-terminal should start peptide string: ^\n"},
  };
  for (const Case& c : cases) {
    Peptide peptide;
    const auto error = thrownBy<PeptideError>([&] { peptide.parse(config, c.text); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->kind(), c.kind) << c.name;
    EXPECT_EQ(error->text(), c.text) << c.name;
    EXPECT_EQ(error->position(), c.position) << c.name;
    EXPECT_EQ(error->token(), c.token) << c.name;

    // Reusing the same Peptide also checks that the earlier failure does not change the outcome of
    // a new parse.
    const Captured run = capture([&] { peptide.parse(config, c.text); });
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
  }
}

// The column counts from 1, one more than position(): "AC5" fails at position 1 and reads column
// 2. A line feed in the echoed string is written as the four characters \x0a, which keeps the
// message on one line.
TEST(Peptide, ErrorsDescribeThemselvesOnOneLine) {
  const Config config = tablesOnly();
  struct Case {
    std::string text;
    const char* what;
  } cases[] = {
      {"acd", "peptide string 'acd', column 1: unexpected character 'a'"},
      {"AC5", "peptide string 'AC5', column 2: unknown residue label 'C5'"},
      {"A[x]C", "peptide string 'A[x]C', column 2: bad gap mass 'x'"},
      {"AC[5 \n", "peptide string 'AC[5 \\x0a', column 3: no closing ']'"},
      {"A^CD", "peptide string 'A^CD', column 2: the N-terminal mark '^' does not open it"},
  };
  for (const Case& c : cases) {
    Peptide peptide;
    const auto error = thrownBy<PeptideError>([&] { peptide.parse(config, c.text); });
    ASSERT_TRUE(error) << c.text;
    // Both sides are C strings, so EXPECT_EQ would compare their addresses instead of their text.
    EXPECT_STREQ(error->what(), c.what);
  }
}

}  // namespace
}  // namespace tessaline
