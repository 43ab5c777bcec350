/*
 * Checks the rules a spectrum block must meet before it is searched, and the conversion of its
 * text into precursor details and peaks. Each block is written as text and goes through the
 * msalign reader first, so faults the reader records and faults found by the search rules come out
 * of the same call. Expected faults give line, kind and full message, which ties these tests to
 * the exact wording.
 */
#include "input/msalign_checks.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/msalign_file.h"

namespace tessaline::search {
namespace {

// One block: BEGIN IONS on line 1, ID=1 on line 2, then `lines`.
msalign::Spectrum blockOf(const std::string& lines) {
  // `lines` must end in a newline, or END IONS would run on into its last line.
  std::istringstream in("BEGIN IONS\nID=1\n" + lines + "END IONS\n");
  const auto spectra = testing::readMsalign(in, "run.msalign");
  // at() throws if the reader returned no block, so a test stops here instead of reading a
  // spectrum that does not exist.
  return spectra.at(0);
}

struct RuleCase {
  const char* name;
  std::string lines;
  long line;          // 0: the block passes
  // The kind is a phrase shared by faults of one sort, while the message names the value: a mass
  // of -5 and one of 1e308 have the same kind and different messages.
  std::string kind;
  std::string message;
};

TEST(SearchFaultOf, EachRuleNamesItsLineAndKind) {
  const std::string good = "PRECURSOR_MASS=1000\n";
  const std::string peak = "500 10\n";
  const RuleCase cases[] = {
      {"a sound block", good + peak, 0, "", ""},
      {"TopFD 1.8's scan without precursor",
       "PRECURSOR_MZ=\nPRECURSOR_CHARGE=\nPRECURSOR_MASS=\nPRECURSOR_INTENSITY=\nPRECURSOR_FEATURE_ID=\n"
       "DECONVOLUTED_MASS_NUMBER=0\n",
       5, "without precursor mass", "PRECURSOR_MASS is empty (no precursor found)"},
      {"no PRECURSOR_MASS at all", peak, 1, "without precursor mass", "no PRECURSOR_MASS"},
      {"precursor mass 0", "PRECURSOR_MASS=0\n" + peak, 3, "with precursor mass 0",
       "PRECURSOR_MASS is 0 (no precursor found)"},
      {"a reader's fault comes first", "PRECURSOR_MASS=abc\n5 x\n", 3, "with an unreadable value",
       "PRECURSOR_MASS is not a number: 'abc'"},
      {"no peaks", good, 1, "without peaks", "no peaks"},
      {"precursor mass 1e308", "PRECURSOR_MASS=1e308\n" + peak, 3, "with a mass out of range",
       "precursor mass 1e+308 Da is outside (0, 200000]"},
      {"negative precursor among several", "PRECURSOR_MASS=1000:-5\n" + peak, 3, "with a mass out of range",
       "precursor mass -5 Da is outside (0, 200000]"},
      {"precursor mass just within", "PRECURSOR_MASS=200000\n" + peak, 0, "", ""},
      {"a peak of 0 Da", good + "0 10\n" + peak, 1, "with a mass out of range", "peak mass 0 Da is outside (0, 200000]"},
      {"a peak above 1e12 Da", good + "2e12 10\n", 1, "with a mass out of range",
       "peak mass 2e+12 Da is outside (0, 200000]"},
      {"a negative intensity", good + "500 -1\n", 1, "with an intensity out of range",
       "peak intensity '-1' is negative or too large"},
      {"an intensity no float holds", good + "500 1e39\n", 1, "with an intensity out of range",
       "peak intensity '1e39' is negative or too large"},
      {"intensity 0 is fine", good + "500 0\n", 0, "", ""},
      {"a charge that is not whole", good + "PRECURSOR_CHARGE=2.5\n" + peak, 4, "with an unreadable value",
       "PRECURSOR_CHARGE is not a whole number above 0: '2.5'"},
      {"a charge of 0", good + "PRECURSOR_CHARGE=0\n" + peak, 4, "with an unreadable value",
       "PRECURSOR_CHARGE is not a whole number above 0: '0'"},
      {"an m/z that is not a number", good + "PRECURSOR_MZ=x\n" + peak, 4, "with an unreadable value",
       "PRECURSOR_MZ is not a number above 0: 'x'"},
      {"a negative precursor intensity", good + "PRECURSOR_INTENSITY=-3\n" + peak, 4, "with an unreadable value",
       "PRECURSOR_INTENSITY is not a number, 0 or more: '-3'"},
      {"a retention time that is not a number", good + "RETENTION_TIME=12:30\n" + peak, 4, "with an unreadable value",
       "RETENTION_TIME is not a number, 0 or more: '12:30'"},
  };
  for (const RuleCase& c : cases) {
    const std::optional<msalign::BlockFault> fault = searchFaultOf(blockOf(c.lines));
    if (c.line == 0) {
      // The message is read just when the expectation fails, and then there is a fault to read it
      // from.
      EXPECT_FALSE(fault.has_value()) << c.name << ": " << fault->message;
      continue;
    }
    ASSERT_TRUE(fault.has_value()) << c.name;
    EXPECT_EQ(fault->line, c.line) << c.name;
    EXPECT_EQ(fault->kind, c.kind) << c.name;
    EXPECT_EQ(fault->message, c.message) << c.name;
  }
}

TEST(SearchFaultOf, AtMostFiftyPrecursors) {
  std::string masses = "1000";
  // One mass and 49 more make 50, the most that passes; the second call below appends the 51st.
  for (int i = 1; i < 50; ++i) masses += ":1000";
  EXPECT_FALSE(searchFaultOf(blockOf("PRECURSOR_MASS=" + masses + "\n500 1\n")).has_value());
  const auto fault = searchFaultOf(blockOf("PRECURSOR_MASS=" + masses + ":1000\n500 1\n"));
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->kind, "with too many precursors");
  EXPECT_EQ(fault->message, "51 precursors, more than the 50 a spectrum may hold");
}

TEST(PrecursorDetailsOf, OneItemPerPrecursorInTheFilesOrder) {
  // Values for several precursors are separated by colons, and the n-th value of each key belongs
  // to the n-th precursor.
  const auto details = precursorDetailsOf(blockOf(
      "PRECURSOR_MZ=501.0:671.2022\nPRECURSOR_CHARGE=10:17\nPRECURSOR_MASS=5000:11393.3137\n"
      "PRECURSOR_INTENSITY=1.0:8539654.63\nPRECURSOR_FEATURE_ID=67\n"));
  ASSERT_EQ(details.size(), 2u);
  // Charge, m/z and intensity, kept as the text in the file: 501.0 does not lose its zero. The
  // last three fields are for the feature and stay empty here.
  EXPECT_EQ(details[0], (PrecursorDetails{"10", "501.0", "1.0", "", "", ""}));
  // One feature ID for two precursors: whose it is cannot be told, so neither gets it.
  EXPECT_EQ(details[1], (PrecursorDetails{"17", "671.2022", "8539654.63", "", "", ""}));
}

TEST(SearchPeaksOf, SortsAndMergesAMassWrittenOncePerCharge) {
  // Peak lines hold mass, intensity and charge. The two at 700.5 become one with intensity 3 + 4 =
  // 7, although their charges differ. 700.5000001 stays a peak of its own, since masses are merged
  // only when equal, not when merely close.
  const auto peaks = searchPeaksOf(blockOf("PRECURSOR_MASS=1000\n700.5 3 2\n200.25 1 1\n700.5 4 3\n700.5000001 5 1\n"));
  ASSERT_EQ(peaks.size(), 3u);
  EXPECT_EQ(peaks[0].mass, 200.25);
  EXPECT_EQ(peaks[1].mass, 700.5);
  EXPECT_EQ(peaks[1].intensity, 7.0f);
  EXPECT_EQ(peaks[2].mass, 700.5000001);
}

TEST(SearchPeaksOf, ASumOfIntensitiesStaysAFloat) {
  // Either intensity fits a float, but their sum of 6e38 does not and would become infinity. It is
  // held at the largest float instead.
  const auto peaks = searchPeaksOf(blockOf("PRECURSOR_MASS=1000\n700 3e38\n700 3e38\n"));
  ASSERT_EQ(peaks.size(), 1u);
  EXPECT_EQ(peaks[0].intensity, std::numeric_limits<float>::max());
}

TEST(IsKnownMsalignKey, TopFdKeysOfEveryVersion) {
  for (const char* key : {"ID", "SPECTRUM_ID", "PRECURSOR_WINDOW_BEGIN", "PRECURSOR_FEATURE_ID", "FRACTION_ID",
                          "NOISE_INTENSITY", "DECONVOLUTED_MASS_NUMBER"})
    EXPECT_TRUE(isKnownMsalignKey(key)) << key;
  // A key has to match in full and in case: a shortened key, a lower-case one and an empty one are
  // all unknown.
  for (const char* key : {"PRECURSOR_MAS", "id", ""}) EXPECT_FALSE(isKnownMsalignKey(key)) << key;
}

}  // namespace
}  // namespace tessaline::search
