/*
 * Checks the reader of text peak lists. The first line that does not start with # is the header,
 * with the precursor mass and an optional total intensity; later lines give a mass and an optional
 * intensity. The peaks come out sorted by mass and scaled to the total, or the total is set to
 * their sum. Bad input is tested twice, once as a typed PeakListError and once as a stopped run
 * with status 1 and printed text.
 */
#include "spectrum/peak_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/capture.h"

namespace tessaline {
namespace {

using testing::capture;
using testing::Captured;
using testing::ScratchDir;
using testing::thrownBy;

struct P {
  double mass;
  float intensity;
};

// The comparison is exact, so the expected intensities are picked to come out of the scaling
// without rounding error.
bool operator==(const P& a, const Peak& b) { return a.mass == b.mass && a.intensity == b.intensity; }

TEST(PeakList, ReadsHeaderAndPeaks) {
  // With a stated total of 100 and intensities 1 and 3, the factor is 100 / 4 = 25, giving 25 and
  // 75. A total that is absent, unreadable, 0 or negative gives way to the sum. When the sum is 0
  // there is nothing to scale, and a stated total stays. In the tiny-sum case, a factor computed
  // as a float would overflow to infinity, and infinity times the zero intensity would be NaN.
  struct Case {
    const char* name;
    std::string file;
    double precursorMass;
    float totalIntensity;
    std::vector<P> peaks;  // in list order
  } cases[] = {
      {"header only", "11000\n", 11000.0, 0.0f, {}},
      {"header without line feed", "11000", 11000.0, 0.0f, {}},
      {"total rescales intensities", "11000 100\n1000 1\n2000 3\n", 11000.0, 100.0f, {{1000, 25.0f}, {2000, 75.0f}}},
      {"no total: the sum becomes the total", "11000\n1000 1\n2000 3\n", 11000.0, 4.0f, {{1000, 1.0f}, {2000, 3.0f}}},
      {"zero intensities keep a stated total", "11000 100\n1000 0\n2000\n", 11000.0, 100.0f,
       {{1000, 0.0f}, {2000, 0.0f}}},
      {"tiny sum and large total scale without NaN", "11000 4\n1000 1e-45\n2000\n", 11000.0, 4.0f,
       {{1000, 4.0f}, {2000, 0.0f}}},
      {"total of 0 is replaced by the sum", "11000 0\n1000 2\n", 11000.0, 2.0f, {{1000, 2.0f}}},
      {"negative total is replaced by the sum", "11000 -3\n1000 2\n", 11000.0, 2.0f, {{1000, 2.0f}}},
      {"header fields after the second ignored", "11000 100 junk 7\n1000 1\n", 11000.0, 100.0f, {{1000, 100.0f}}},
      {"leading comment lines skipped", "#a\n# b\n11000\n500 2\n", 11000.0, 2.0f, {{500, 2.0f}}},
      {"comment after the header is no peak", "11000\n# 500 2\n600 1\n", 11000.0, 1.0f, {{600, 1.0f}}},
      {"descending lines come out ascending", "11000\n3000 1\n1000 2\n2000 3\n", 11000.0, 6.0f,
       {{1000, 2.0f}, {2000, 3.0f}, {3000, 1.0f}}},
      {"equal masses keep file order", "11000\n1000 1\n500 9\n1000 2\n1000 3\n", 11000.0, 15.0f,
       {{500, 9.0f}, {1000, 1.0f}, {1000, 2.0f}, {1000, 3.0f}}},
      {"mass only gives intensity 0", "11000\n1000\n", 11000.0, 0.0f, {{1000, 0.0f}}},
      {"negative intensity becomes 1", "11000\n1000 -5\n", 11000.0, 1.0f, {{1000, 1.0f}}},
      {"masses of 0 or below, text and blank lines dropped", "11000\n0 5\n-3 5\nabc 5\n\n   \n1000 1\n", 11000.0,
       1.0f, {{1000, 1.0f}}},
      {"letters end the mass", "11000\n123.5abc 7\n", 11000.0, 0.0f, {{123.5, 0.0f}}},
      {"exponent and uninterpreted fields", "11000\n1.5e2 2 3.3 4 extra\n", 11000.0, 2.0f, {{150.0, 2.0f}}},
      {"masses above the precursor kept", "100\n500 1\n", 100.0, 1.0f, {{500, 1.0f}}},
      {"largest precursor mass accepted", "10000000\n", 10000000.0, 0.0f, {}},
      {"precursor with exponent", "1.1e4\n", 11000.0, 0.0f, {}},
      {"CRLF line ends", "11000 8\r\n1000 2\r\n2000 2\r\n", 11000.0, 8.0f, {{1000, 4.0f}, {2000, 4.0f}}},
      {"tabs and leading blanks", "  11000\t100\n\t1000\t1\n", 11000.0, 100.0f, {{1000, 100.0f}}},
      {"overflowing mass is no number", "11000\n1e400 1\n1000 1\n", 11000.0, 1.0f, {{1000, 1.0f}}},
      {"intensity too large for a float is no number", "11000\n1000 1e39\n", 11000.0, 0.0f, {{1000, 0.0f}}},
      {"intensity inf is no number", "11000\n1000 inf\n", 11000.0, 0.0f, {{1000, 0.0f}}},
      {"total of letters is replaced by the sum", "11000 abc\n1000 2\n", 11000.0, 2.0f, {{1000, 2.0f}}},
      {"underflowing mass reads as 0 and is dropped", "11000\n1e-400 1\n1000 1\n", 11000.0, 1.0f, {{1000, 1.0f}}},
      {"total too large for a float is no number", "11000 1e39\n1000 2\n", 11000.0, 2.0f, {{1000, 2.0f}}},
      {"long header line read whole", "11000" + std::string(200, ' ') + "100\n1000 1\n", 11000.0, 100.0f,
       {{1000, 100.0f}}},
      {"long comment line skipped whole", "#" + std::string(300, 'x') + "\n11000\n1000 1\n", 11000.0, 1.0f,
       {{1000, 1.0f}}},
      {"long peak line read whole, later lines too", "11000\n1000" + std::string(100, ' ') + "2\n2000 3\n", 11000.0,
       5.0f, {{1000, 2.0f}, {2000, 3.0f}}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("peaks.txt", c.file);
    PeakList list;
    // No list can have -1 peaks, so a count that was never assigned cannot pass.
    int count = -1;
    const Captured run = capture([&] { count = list.read(path, 10.0, 10.0); });
    ASSERT_FALSE(run.stopped) << c.name << ": " << run.output;
    // Dropped lines and replaced values must cause no warning; a successful read prints nothing.
    EXPECT_EQ(run.output, "") << c.name;
    EXPECT_EQ(list.path, path) << c.name;
    EXPECT_EQ(list.precursorMass, c.precursorMass) << c.name;
    EXPECT_EQ(list.totalIntensity, c.totalIntensity) << c.name;
    EXPECT_EQ(count, static_cast<int>(c.peaks.size())) << c.name;
    // The fatal check on the size guards the indexing below.
    ASSERT_EQ(list.peaks.size(), c.peaks.size()) << c.name;
    for (std::size_t i = 0; i < c.peaks.size(); ++i) {
      // The message spells out the peak found, because a plain truth check would not show its
      // values.
      EXPECT_TRUE(c.peaks[i] == list.peaks[i]) << c.name << ": peak " << i << " is " << list.peaks[i].mass << " "
                                                << list.peaks[i].intensity;
    }
  }
}

// Only a negative fragment tolerance falls back to the precursor tolerance. Zero is a real value
// and must not be taken for an absent one.
TEST(PeakList, FragmentToleranceDefaultsToThePrecursorTolerance) {
  struct Case {
    const char* name;
    double precursorPpm;
    double fragmentPpm;
    double storedFragmentPpm;
  } cases[] = {
      {"both given", 10.0, 5.0, 5.0},
      {"negative fragment tolerance", 15.0, -1.0, 15.0},
      {"zero fragment tolerance kept", 15.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("peaks.txt", "11000\n");
    PeakList list;
    const Captured run = capture([&] { list.read(path, c.precursorPpm, c.fragmentPpm); });
    ASSERT_FALSE(run.stopped) << c.name;
    EXPECT_EQ(list.precursorPpm, c.precursorPpm) << c.name;
    EXPECT_EQ(list.fragmentPpm, c.storedFragmentPpm) << c.name;
  }
}

// The same object reads two files in a row. Peaks left over from the first would give a size of 3,
// not 1.
TEST(PeakList, ReadingReplacesEarlierPeaks) {
  ScratchDir dir;
  const std::string first = dir.write("first.txt", "11000\n1000 1\n2000 1\n");
  const std::string second = dir.write("second.txt", "12000\n3000 1\n");
  PeakList list;
  const Captured run = capture([&] {
    list.read(first, 10.0, 10.0);
    list.read(second, 10.0, 10.0);
  });
  ASSERT_FALSE(run.stopped) << run.output;
  ASSERT_EQ(list.peaks.size(), 1u);
  EXPECT_EQ(list.peaks[0].mass, 3000.0);
  EXPECT_EQ(list.precursorMass, 12000.0);
}

std::string precursorError(const std::string& value, const std::string& line) {
  return "Error bad value parsed for precursor mass: " + value + "\nIn line: " + line + "\n";
}

TEST(PeakList, BadPrecursorMassStops) {
  const std::string longComment = std::string("#").append(200, 'c');
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::string file;
    // Kept as a number next to the printed text, since printing rounds it: the case just above the
    // limit must hold 10000000.5 exactly.
    double mass;  // as the error holds it
    std::string header;
    long line;
    std::string output;
  } cases[] = {
      {"zero", "0\n1000 1\n", 0.0, "0", 1, precursorError("0", "0")},
      {"negative", "-5\n", -5.0, "-5", 1, precursorError("-5", "-5")},
      {"letters", "abc\n", -1.0, "abc", 1, precursorError("-1", "abc")},
      {"empty file", "", -1.0, "", 0, precursorError("-1", "")},
      {"comments only", "#one\n# two\n", -1.0, "", 0, precursorError("-1", "")},
      {"long comment only", longComment + "\n", -1.0, "", 0, precursorError("-1", "")},
      {"blank before #", " #x\n1000\n", -1.0, " #x", 1, precursorError("-1", " #x")},
      {"empty header line", "\n11000\n", -1.0, "", 1, precursorError("-1", "")},
      {"header after comments", "#a\n#b\n-3 4\n", -3.0, "-3 4", 3, precursorError("-3", "-3 4")},
      {"just above the largest mass", "10000000.5\n", 10000000.5, "10000000.5", 1,
       precursorError("1e+07", "10000000.5")},
      {"far above the largest mass", "12345678\n", 12345678.0, "12345678", 1,
       precursorError("1.23457e+07", "12345678")},
      {"too large for a double", "1e400\n", inf, "1e400", 1, precursorError("inf", "1e400")},
      {"too negative for a double", "-1e400 5\n", -inf, "-1e400 5", 1, precursorError("-inf", "-1e400 5")},
      {"inf is no number", "inf\n", -1.0, "inf", 1, precursorError("-1", "inf")},
      {"nan is no number", "nan\n", -1.0, "nan", 1, precursorError("-1", "nan")},
      {"line shown without its CRLF", "abc\r\n", -1.0, "abc", 1, precursorError("-1", "abc")},
      {"long header shown whole", "x" + std::string(200, 'y'), -1.0, "x" + std::string(200, 'y'), 1,
       precursorError("-1", "x" + std::string(200, 'y'))},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = dir.write("peaks.txt", c.file);
    PeakList list;
    // This first read catches the exception itself, to look at its fields.
    const auto error = thrownBy<PeakListError>([&] { list.read(path, 10.0, 10.0); });
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(error->kind(), PeakListError::Kind::BadPrecursorMass) << c.name;
    EXPECT_EQ(error->precursorMass(), c.mass) << c.name;
    EXPECT_EQ(error->headerLine(), c.header) << c.name;
    EXPECT_EQ(error->file(), path) << c.name;
    EXPECT_EQ(error->line(), c.line) << c.name;

    // The same read again, now seen from outside as exit status and output. The text differs from
    // what() and covers two lines, so both forms are checked.
    const Captured run = capture([&] { list.read(path, 10.0, 10.0); });
    EXPECT_TRUE(run.stopped) << c.name;
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.output, c.output) << c.name;
  }
}

TEST(PeakList, ErrorsDescribeThemselvesOnOneLine) {
  ScratchDir dir;
  const std::string path = dir.write("peaks.txt", "#scan 3\nabc\r\n1000 1\n");
  PeakList list;
  const auto error = thrownBy<PeakListError>([&] { list.read(path, 10.0, 10.0); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->what(),
            path + ":2: the precursor line 'abc' does not start with a mass above 0 and at most 10000000");
}

// A path that cannot be read has its own error kind, so callers can tell it from a bad header. As
// above, the typed error and the printed text are both checked, and both must hold the path as it
// was given.
TEST(PeakList, UnreadablePathsStop) {
  ScratchDir dir;
  for (const std::string& path : dir.unreadablePaths()) {
    PeakList list;
    const auto error = thrownBy<PeakListError>([&] { list.read(path, 10.0, 10.0); });
    ASSERT_TRUE(error) << path;
    EXPECT_EQ(error->kind(), PeakListError::Kind::CannotOpen) << path;
    EXPECT_EQ(error->file(), path) << path;
    EXPECT_EQ(error->what(), path + ": cannot open the peak list") << path;

    const Captured run = capture([&] { list.read(path, 10.0, 10.0); });
    EXPECT_TRUE(run.stopped) << path;
    EXPECT_EQ(run.status, 1) << path;
    EXPECT_EQ(run.output, "Error: couldn't open mono isotopic mass list for reading:\n" + path + "\n") << path;
  }
}

}  // namespace
}  // namespace tessaline
