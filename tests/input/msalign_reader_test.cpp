/*
 * Checks the msalign reader in two ways: through helpers that collect all the blocks of a text,
 * and through MsalignReader itself, one next call per block. The tests keep two sorts of trouble
 * apart. A broken frame, such as a missing END IONS or a repeated ID, ends the reading with an
 * InputError, while a bad value is noted as the fault of its block and reading goes on. Texts are
 * mostly put together with block, which adds one line before and one after its content, and
 * expected line numbers count through the whole text.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "input/msalign_reader.h"
#include "support/msalign_file.h"

namespace tessaline::msalign {
namespace {

// Collects every block before it returns, so an InputError in a later block also loses the ones
// before it. Tests that need those earlier blocks use MsalignReader directly.
std::vector<Spectrum> read(const std::string& text) {
  std::istringstream in(text);
  return testing::readMsalign(in, "run.msalign");
}

// The message of the InputError that reading throws, or "no error".
std::string errorOf(const std::string& text) {
  // Sees only errors that end the reading. A bad value noted as a block's fault does not throw, so
  // such text gives "no error" here.
  try {
    read(text);
  } catch (const InputError& error) {
    return error.what();
  }
  return "no error";
}

// A block with the given lines between BEGIN IONS and END IONS.
std::string block(const std::string& lines) { return "BEGIN IONS\n" + lines + "END IONS\n"; }

TEST(ReadMsalign, RealTopFdSpectrum) {
  // A file from the examples directory, so this test also covers opening and reading by path.
  const auto spectra = testing::readMsalignFile(TESSALINE_SOURCE_DIR "/examples/search-h4/histone_h4_etd_scan1164.msalign");
  ASSERT_EQ(spectra.size(), 1u);
  const Spectrum& s = spectra[0];
  EXPECT_EQ(s.beginLine, 1);
  EXPECT_EQ(s.id, "922");
  EXPECT_EQ(s.scans, "1164");
  EXPECT_EQ(s.activation, "ETD");
  // The text keeps its trailing zeros while the number beside it is parsed, so a value can be
  // written out again just as the file had it.
  EXPECT_EQ(s.precursorMassText, "11393.313700");
  EXPECT_EQ(s.precursorMasses, std::vector<double>{11393.3137});
  EXPECT_EQ(s.header.size(), 17u);
  // field gives a pointer, which is checked before it is dereferenced below.
  ASSERT_NE(s.field("FILE_NAME"), nullptr);
  EXPECT_EQ(s.field("FILE_NAME")->value, "MZ20160222DS_histone48.mzML");
  EXPECT_EQ(s.field("FILE_NAME")->line, 2);
  // The count that the header states stays text. It is compared with the same literal number as
  // the peaks below, not with the peaks themselves.
  EXPECT_EQ(s.field("DECONVOLUTED_MASS_NUMBER")->value, "189");
  ASSERT_EQ(s.peaks.size(), 189u);
  const Peak& first = s.peaks.front();
  EXPECT_EQ(first.massText, "11378.320770");
  EXPECT_EQ(first.intensityText, "169405.76");
  EXPECT_EQ(first.mass, 11378.32077);
  // Exact equality holds because both sides are the double nearest to the same decimal. A float
  // could not hold 169405.76 closely enough to compare equal.
  EXPECT_EQ(first.intensity, 169405.76);
}

// Only PRECURSOR_MASS is split at its colons into numbers. The other lists, such as the charges
// "17:3", stay one text, and whoever uses them has to split them.
TEST(ReadMsalign, SeveralPrecursorsKeepTheirOrderAndOtherKeysTheirText) {
  const auto spectra = read(block(
      "SPECTRUM_ID=5\n"
      "PRECURSOR_MZ=671.2022:1001.5\n"
      "PRECURSOR_CHARGE=17:3\n"
      "PRECURSOR_MASS=11393.3137:2998.4783\n"
      "PRECURSOR_INTENSITY=8539654.63:0\n"
      "PRECURSOR_FEATURE_ID=67:68\n"
      "100.5 20 1\n"));
  ASSERT_EQ(spectra.size(), 1u);
  const Spectrum& s = spectra[0];
  EXPECT_EQ(s.precursorMassText, "11393.3137:2998.4783");
  EXPECT_EQ(s.precursorMasses, (std::vector<double>{11393.3137, 2998.4783}));
  EXPECT_EQ(s.field("PRECURSOR_CHARGE")->value, "17:3");
  EXPECT_EQ(s.field("PRECURSOR_FEATURE_ID")->value, "67:68");
}

// What each well-formed input gives, block by block.
struct Expected {
  std::string id, scans, activation, precursorMassText;
  std::vector<double> precursorMasses;
  // Each inner list holds exactly two texts, read below as [0] and [1].
  std::vector<std::vector<std::string>> peaks;  // mass text, intensity text
  long beginLine;
};

struct GoodCase {
  const char* name;
  std::string text;
  std::vector<Expected> spectra;
};

// The reader judges form and not sense: negative masses, 1e308 and a block without peaks are all
// returned. Whether a block can be searched is decided elsewhere.
TEST(ReadMsalign, WellFormedBlocksAreReturnedWhateverTheyHold) {
  const GoodCase cases[] = {
      {"FLASHDeconv: ID=, other key order, more peak columns",
       block("ID=0\nFRACTION_ID=0\nSCANS=7\nRETENTION_TIME=100.5\nACTIVATION=ECD\nPRECURSOR_MASS=5000.25\n"
             "1000.5\t300.25\t2\t0.97\t12\n2000\t10\t-3\n"),
       {{"0", "7", "ECD", "5000.25", {5000.25}, {{"1000.5", "300.25"}, {"2000", "10"}}, 1}}},
      {"two columns", block("ID=1\n1e3 5E+2\n"), {{"1", "", "", "", {}, {{"1e3", "5E+2"}}, 1}}},
      {"what follows the intensity is not read", block("ID=1\n5 6 2.5\n5 6 x\n5 6 2147483648\n"),
       {{"1", "", "", "", {}, {{"5", "6"}, {"5", "6"}, {"5", "6"}}, 1}}},
      {"no peaks, no precursor, CID", block("ID=1\nACTIVATION=CID\n"), {{"1", "", "CID", "", {}, {}, 1}}},
      {"ID= comes before SPECTRUM_ID=", block("SPECTRUM_ID=9\nID=3\n"), {{"3", "", "", "", {}, {}, 1}}},
      {"an empty ID= falls back to SPECTRUM_ID=", block("ID=\nSPECTRUM_ID=9\n"), {{"9", "", "", "", {}, {}, 1}}},
      {"a key repeated with its value", block("ID=1\nSCANS=4\nSCANS=4\nPRECURSOR_MASS=10\nPRECURSOR_MASS=10\n"),
       {{"1", "4", "", "10", {10.0}, {}, 1}}},
      {"TopFD's empty precursor", block("ID=1\nPRECURSOR_MZ=\nPRECURSOR_MASS=\nDECONVOLUTED_MASS_NUMBER=0\n"),
       {{"1", "", "", "", {}, {}, 1}}},
      {"masses of any sign and size are read", block("ID=1\nPRECURSOR_MASS=0:-5:1e308\n-1 -2\n"),
       {{"1", "", "", "0:-5:1e308", {0.0, -5.0, 1e308}, {{"-1", "-2"}}, 1}}},
      {"blanks around keys, values and columns", block("  ID = 1 \t\n SCANS=\t2\n\t10.5   20  \t3 \n"),
       {{"1", "2", "", "", {}, {{"10.5", "20"}}, 1}}},
      {"values are kept as written", block("ID=0001\nSCANS=12,13\nPRECURSOR_MASS=+1.50e3\n0010.00 +5 +2\n"),
       {{"0001", "12,13", "", "+1.50e3", {1500.0}, {{"0010.00", "+5"}}, 1}}},
      {"CRLF, comments and blank lines", "# TopFD\r\n\r\nBEGIN IONS\r\nID=1\r\n# note\r\n\r\n5 6\r\nEND IONS\r\n\r\n",
       {{"1", "", "", "", {}, {{"5", "6"}}, 3}}},
      {"no final line feed", "BEGIN IONS\nID=1\nEND IONS", {{"1", "", "", "", {}, {}, 1}}},
      {"several blocks", block("ID=1\n") + "\n" + block("ID=2\nPRECURSOR_MASS=100\n"),
       {{"1", "", "", "", {}, {}, 1}, {"2", "", "", "100", {100.0}, {}, 5}}},
      {"blocks may share SCANS", block("ID=1\nSCANS=5\n") + block("ID=2\nSCANS=5\n"),
       {{"1", "5", "", "", {}, {}, 1}, {"2", "5", "", "", {}, {}, 5}}},
      {"empty file", "", {}},
      {"comments only", "# nothing\n\n#\n", {}},
  };
  for (const GoodCase& c : cases) {
    const auto spectra = read(c.text);
    // Has to be an ASSERT, because the loop indexes c.spectra by the positions of spectra; a
    // shorter list would be read past its end.
    ASSERT_EQ(spectra.size(), c.spectra.size()) << c.name;
    for (std::size_t i = 0; i < spectra.size(); ++i) {
      const Spectrum& got = spectra[i];
      const Expected& want = c.spectra[i];
      EXPECT_EQ(got.id, want.id) << c.name;
      EXPECT_EQ(got.scans, want.scans) << c.name;
      EXPECT_EQ(got.activation, want.activation) << c.name;
      EXPECT_EQ(got.precursorMassText, want.precursorMassText) << c.name;
      EXPECT_EQ(got.precursorMasses, want.precursorMasses) << c.name;
      EXPECT_EQ(got.beginLine, want.beginLine) << c.name;
      ASSERT_EQ(got.peaks.size(), want.peaks.size()) << c.name;
      for (std::size_t p = 0; p < got.peaks.size(); ++p) {
        EXPECT_EQ(got.peaks[p].massText, want.peaks[p][0]) << c.name;
        EXPECT_EQ(got.peaks[p].intensityText, want.peaks[p][1]) << c.name;
        // The expected number is parsed from the expected text, so the table holds each value once
        // and the two forms cannot disagree.
        EXPECT_EQ(got.peaks[p].mass, std::stod(want.peaks[p][0])) << c.name;
        EXPECT_EQ(got.peaks[p].intensity, std::stod(want.peaks[p][1])) << c.name;
      }
    }
  }
}

struct BadCase {
  const char* name;
  std::string text;
  std::string error;
};

// A block that never ends is reported at its BEGIN IONS line, not at the end of the text, and so
// is a block without an ID. A duplicate is reported at the line of the second ID, with the line of
// the first in the message.
TEST(ReadMsalign, RejectsFilesWhoseFrameIsBrokenWithTheLine) {
  const BadCase cases[] = {
      {"text before a block", "ID=1\n" + block("ID=1\n"), "run.msalign:1: text outside a BEGIN IONS ... END IONS block"},
      {"peak between blocks", block("ID=1\n") + "5 6\n", "run.msalign:4: text outside a BEGIN IONS ... END IONS block"},
      {"END IONS without BEGIN IONS", block("ID=1\n") + "\nEND IONS\n", "run.msalign:5: END IONS without BEGIN IONS"},
      {"a block inside a block", "BEGIN IONS\nID=1\n" + block("ID=2\n"),
       "run.msalign:3: BEGIN IONS inside the spectrum begun at line 1"},
      {"missing END IONS", block("ID=1\n") + "BEGIN IONS\nID=2\n5 6\n", "run.msalign:4: BEGIN IONS without END IONS"},
      {"missing END IONS, CRLF", "BEGIN IONS\r\nID=2\r\n", "run.msalign:1: BEGIN IONS without END IONS"},
      {"no ID", "\nBEGIN IONS\nSCANS=1\n5 6\nEND IONS\n", "run.msalign:2: spectrum without ID= or SPECTRUM_ID="},
      {"empty ID and SPECTRUM_ID", block("ID=\nSPECTRUM_ID=\n"), "run.msalign:1: spectrum without ID= or SPECTRUM_ID="},
      {"duplicate ID", block("ID=1\n") + block("SCANS=2\nSPECTRUM_ID=1\n"), "run.msalign:6: duplicate ID '1' (first at line 2)"},
      {"duplicate ID of 100,000 bytes", block("ID=" + std::string(100000, '7') + "\n") +
                                             block("ID=" + std::string(100000, '7') + "\n"),
       "run.msalign:5: duplicate ID '" + std::string(60, '7') + "'... (100000 bytes) (first at line 2)"},
  };
  for (const BadCase& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.name;
}

struct FaultCase {
  const char* name;
  std::string lines;  // of one block whose ID=1 is on line 2
  long line;
  std::string kind;
  std::string message;
};

// A fault in a block's values is noted in the block, which is still returned
// whole, and the blocks after it are read as usual.
TEST(ReadMsalign, NotesTheFirstFaultOfABlockAndReadsOn) {
  const std::string unreadable = "with an unreadable value";
  // Strings with a NUL byte need their length, 7 and 10 bytes, or they would end at the NUL. The
  // literal "12\0" is kept apart from "5 6\n" because the escape would otherwise take in the digit
  // 5. A repeated key is a fault only if its value differs, and it is placed at the second of the
  // two lines.
  const FaultCase cases[] = {
      {"peak with one column", "100.5\n", 3, unreadable, "peak line needs a mass and an intensity"},
      {"peak mass not a number", "12x.5 6\n", 3, unreadable, "peak mass is not a number: '12x.5'"},
      {"peak mass overflows", "1e400 6\n", 3, unreadable, "peak mass is not a number: '1e400'"},
      {"peak mass inf", "inf 6\n", 3, unreadable, "peak mass is not a number: 'inf'"},
      {"peak intensity nan", "5 nan\n", 3, unreadable, "peak intensity is not a number: 'nan'"},
      {"peak intensity with a comma", "5 6,5\n", 3, unreadable, "peak intensity is not a number: '6,5'"},
      {"NUL byte in a peak", std::string("12\0" "5 6\n", 7), 3, unreadable, "peak mass is not a number: '12\\x005'"},
      {"precursor mass not a number", "PRECURSOR_MASS=5:abc\n", 3, unreadable,
       "PRECURSOR_MASS is not a number: 'abc'"},
      {"precursor mass list with a hole", "PRECURSOR_MASS=5::6\n", 3, unreadable, "PRECURSOR_MASS is not a number: ''"},
      {"the first fault is the one kept", "5 x\nPRECURSOR_MASS=y\n", 3, unreadable,
       "peak intensity is not a number: 'x'"},
      {"a key given twice with another value", "SCANS=4\nPRECURSOR_MASS=10\nSCANS=5\n", 5, "with a key given twice",
       "SCANS given twice: '4' at line 3, '5' here"},
      {"the precursor replaced", "PRECURSOR_MASS=10\nPRECURSOR_MASS=20\n", 4, "with a key given twice",
       "PRECURSOR_MASS given twice: '10' at line 3, '20' here"},
      {"a NUL byte in a value", std::string("SCANS=7\0" "8\n", 10), 3, "with a control character",
       "SCANS holds the control character '\\x00'"},
      {"a tab inside a value", "TITLE=a\tb\n", 3, "with a control character",
       "TITLE holds the control character '\\x09'"},
  };
  for (const FaultCase& c : cases) {
    // A sound block follows the faulty one, to show that the reader finds the next BEGIN IONS and
    // does not carry the fault over.
    const auto spectra = read(block("ID=1\n" + c.lines) + block("ID=2\n5 6\n"));
    ASSERT_EQ(spectra.size(), 2u) << c.name;
    // Stops the test when there is no fault, since the next lines dereference it.
    ASSERT_TRUE(spectra[0].fault.has_value()) << c.name;
    EXPECT_EQ(spectra[0].fault->line, c.line) << c.name;
    EXPECT_EQ(spectra[0].fault->kind, c.kind) << c.name;
    EXPECT_EQ(spectra[0].fault->message, c.message) << c.name;
    EXPECT_FALSE(spectra[1].fault.has_value()) << c.name;
    EXPECT_EQ(spectra[1].peaks.size(), 1u) << c.name;
  }
}

// Beyond its peak limit a block keeps counting its peak lines, keeps none
// more, and is marked.
TEST(MsalignReader, APeakLimitKeepsMemoryBounded) {
  // Five peaks against a limit of 3. The count goes on to 5 so that the message can give the true
  // number, while the stored list stops at 3.
  std::string lines = "ID=1\n";
  for (int i = 1; i <= 5; ++i) lines += std::to_string(i * 100) + " 1\n";
  std::istringstream in(block(lines) + block("ID=2\n5 6\n6 7\n7 8\n"));
  // The third argument, the header check, is null here, which means that no check is run. The
  // fourth is the peak limit.
  MsalignReader reader(in, "run.msalign", nullptr, 3);
  Spectrum spectrum;
  ASSERT_TRUE(reader.next(spectrum));
  EXPECT_EQ(spectrum.peakLines, 5u);
  EXPECT_EQ(spectrum.peaks.size(), 3u);
  ASSERT_TRUE(spectrum.fault.has_value());
  // The fault belongs to the block as a whole and so is placed at BEGIN IONS, not at the fourth
  // peak, where the limit was passed.
  EXPECT_EQ(spectrum.fault->line, 1);
  EXPECT_EQ(spectrum.fault->kind, "with too many peaks");
  EXPECT_EQ(spectrum.fault->message, "5 peaks, more than the 3 a spectrum may hold");
  ASSERT_TRUE(reader.next(spectrum));
  // The same Spectrum is used again, so next has to clear the fault and the peaks of the block
  // before. This block has exactly 3 peaks, which the limit still allows.
  EXPECT_FALSE(spectrum.fault.has_value());
  EXPECT_EQ(spectrum.peaks.size(), 3u);
}

TEST(ReadMsalign, VeryLongLines) {
  // With "TITLE=" the line has 1,000,006 bytes, just under the 1,048,576 of 1 MiB.
  const std::string title(1'000'000, 't');
  std::string columns = "5 6 2";
  // Adds 100,000 columns after the charge. They make the line long but must not give further
  // peaks.
  for (int i = 0; i < 100'000; ++i) columns += " 0.5";
  const auto spectra = read(block("ID=1\nTITLE=" + title + "\n" + columns + "\n"));
  ASSERT_EQ(spectra.size(), 1u);
  EXPECT_EQ(spectra[0].field("TITLE")->value, title);
  ASSERT_EQ(spectra[0].peaks.size(), 1u);
}

// The caller's check sees every header line in order, before the reader's own
// check of the value, and its exception leaves the reader as it is.
struct Refused {};

// Refused derives from no other class, so a handler for InputError or std::exception inside the
// reader could not catch it. It arrives here unchanged.
TEST(MsalignReader, RunsTheCallersHeaderCheckFirst) {
  std::istringstream in(block("ID=1\nSCANS=2\n") + block("ID=2\nPRECURSOR_MASS=1:abc\n"));
  // Declared before the reader because the check holds a reference to it, so it is destroyed after
  // the reader.
  std::vector<std::string> seen;
  MsalignReader reader(in, "run.msalign", [&seen](const HeaderField& field) {
    seen.push_back(field.key + "=" + field.value + "@" + std::to_string(field.line));
    if (field.value.find(':') != std::string::npos) throw Refused{};
  });
  Spectrum spectrum;
  ASSERT_TRUE(reader.next(spectrum));
  EXPECT_THROW(reader.next(spectrum), Refused);
  // Each header line is passed on once, as key, value and line, with numbers that run on through
  // both blocks. The refused line is listed too, since it is recorded before the throw.
  EXPECT_EQ(seen, (std::vector<std::string>{"ID=1@2", "SCANS=2@3", "ID=2@6", "PRECURSOR_MASS=1:abc@7"}));
}

// Blocks come one at a time: those before a fault are read before the fault is seen.
TEST(MsalignReader, ReadsOneBlockAtATime) {
  std::istringstream in(block("ID=1\n5 6\n") + block("ID=2\n") + "BEGIN IONS\nID=3\n");
  MsalignReader reader(in, "run.msalign");
  Spectrum spectrum;
  ASSERT_TRUE(reader.next(spectrum));
  EXPECT_EQ(spectrum.id, "1");
  EXPECT_EQ(spectrum.peaks.size(), 1u);
  ASSERT_TRUE(reader.next(spectrum));
  EXPECT_EQ(spectrum.id, "2");
  // The first block left one peak in this object, so an empty list shows that next starts each
  // block afresh.
  EXPECT_TRUE(spectrum.peaks.empty());
  try {
    reader.next(spectrum);
    FAIL() << "no error";
  } catch (const InputError& error) {
    EXPECT_EQ(error.file(), "run.msalign");
    EXPECT_EQ(error.line(), 8);
    EXPECT_EQ(error.message(), "BEGIN IONS without END IONS");
  }
}

TEST(MsalignReader, EndsWithFalse) {
  // A blank line and a comment after the last block are no text outside a block, so they lead to
  // the normal end and not to an error.
  std::istringstream in(block("ID=1\n") + "\n# end\n");
  MsalignReader reader(in, "run.msalign");
  Spectrum spectrum;
  EXPECT_TRUE(reader.next(spectrum));
  EXPECT_FALSE(reader.next(spectrum));
  // A further call after the end gives false again, so a caller need not remember that the reader
  // has finished.
  EXPECT_FALSE(reader.next(spectrum));
}

}  // namespace
}  // namespace tessaline::msalign
