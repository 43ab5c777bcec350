/*
 * Checks that a shard's search results survive being written as text and read again, and that the
 * reader refuses damaged text, naming the file and line at fault. Two fixtures feed the tests: one
 * holds values that are hard to write exactly and is compared field by field after a round trip,
 * the other is small enough to be spelled out line by line. Those lines pin the writer's output,
 * and the fault tests change a fresh copy of them for each case and compare the error thrown. A
 * change of the format therefore touches the small fixture, its lines and the expected messages
 * together.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "shard/hits_file.h"
#include "support/capture.h"
#include "support/search_fixtures.h"

namespace tessaline::shard {
namespace {

using search::Identification;
using search::NTermForm;
using testing::thrownBy;

// Used negated, as the log10 of an E-value of zero.
constexpr double INF = std::numeric_limits<double>::infinity();

// Keeps the file in memory, so that tests can compare its text whole, change it or cut it at a
// chosen byte.
std::string written(const HitsFile& hits) {
  std::ostringstream out;
  writeHitsFile(hits, out);
  return out.str();
}

// The path is only a name for error messages, as the text comes from a string. check() and the
// tests of whole messages expect the default, so it cannot change alone.
HitsFile readBack(const std::string& text, const std::string& path = "shard1.hits") {
  std::istringstream in(text);
  return readHitsFile(in, path);
}

// ---- Every field, exactly ----------------------------------------------------

ShardSpectrum spectrumAt(std::size_t block, std::size_t order, std::string id, std::string scans) {
  // Sets only what places and names a spectrum. The caller still has to add precursor masses, with
  // a details entry for each, because the reader refuses a precursor count of 0.
  ShardSpectrum entry;
  entry.block = block;
  entry.spectrum.order = order;
  entry.spectrum.id = std::move(id);
  entry.spectrum.scans = std::move(scans);
  return entry;
}

// Values that only an exact writer and reader keep: doubles that need 17
// digits, a negative zero, the smallest and largest magnitudes, infinities,
// floats that are not doubles, integers at the ends of their types, and text
// with tabs, line ends and backslashes.
HitsFile awkwardHits() {
  HitsFile hits;
  // The tab has to be escaped by the writer; a raw one would split the version into two fields.
  hits.toolVersion = "1.0-dev\t(local)";
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so a writer that stops at 15 or 16 digits would
  // bring back a different tolerance.
  hits.settings = search::testing::shardSettings(3, 2, 0.1 + 0.2, "NONE,NME,NME_ACETYLATION", "C57:carbamidomethyl\\C", 25);
  hits.settings.activation = search::Activation::UVPD;
  hits.inputs.spectra = {"run one.msalign", 123456789012ull, 0xcbf29ce484222325ull};
  hits.inputs.database = {"db\tx.fasta", 0, 0};
  hits.inputs.ptms = {"", std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()};
  // The shard covers blocks 10 to 15, the end being exclusive. Each of the six has to be accounted
  // for or the reader refuses the file: 11 and 14 are skipped, 10, 12, 13 and 15 have spectra.
  hits.firstBlock = 10;
  hits.endBlock = 16;
  hits.runBlocks = 40;
  hits.skipped.push_back({11, {"scan\t11", 301, "activation CID, not ETD or ECD", "not ETD or ECD"}});
  // The kind is the last field of its line, so a raw carriage return would stand right before the
  // line end, where a reader that accepts both styles of line end would drop it. The name holds a
  // backslash followed by the letter n and then a real line end, which must not be mixed up.
  hits.skipped.push_back({14, {"id\\n\n", std::numeric_limits<long>::min(), "", "ends in a carriage return\r"}});

  // Searched, with a best hit of several shifts; numbers at the edges of
  // what a search writes.
  ShardSpectrum identified = spectrumAt(10, 7, "a\\b c", "1017 1018");
  // A backslash is allowed in a file name and has to come back single. A tab is not: the reader
  // refuses a file name that holds one, even escaped.
  identified.spectrum.file = "run \\1.mzML";
  identified.spectrum.retentionTime = "3600.125";
  identified.spectrum.activation = search::Activation::ETHCD;
  identified.spectrum.precursorMasses = {11301.473829105731, 0.1 + 0.2, 200'000.0};
  // One entry for each precursor mass above, in the same order. The middle one is empty, to show
  // that missing details stay missing between two filled ones. The values are text and must come
  // back as spelled, so 8.5e6 may not turn into 8500000. The fourth need not be a number, as f-2
  // shows, while the reader does check the charge and the feature intensity.
  identified.spectrum.precursorDetails = {
      {"17", "665.8", "8.5e6", "67", "4.4e8", "94.5"}, {}, {"1", "0.5", "0", "f-2", "", ""}};
  // The masses ascend and the smallest is still above zero, since the reader refuses a mass of 0
  // and peaks out of order. The intensities are floats at the ends of their range, and the float
  // just above 1, which is lost if too few digits are written.
  identified.spectrum.peaks = {{std::numeric_limits<double>::denorm_min(), 0.1f},
                               {2.2250738585072014e-308, std::numeric_limits<float>::denorm_min()},
                               {1.0 / 3.0, std::nextafter(1.0f, 2.0f)},
                               {200'000.0, std::numeric_limits<float>::max()}};
  // Neither the proteins nor the scores are sorted here, so a reader or writer that reorders
  // candidates is caught by the comparison by index.
  identified.result.candidates = {{std::numeric_limits<std::uint32_t>::max(), 0}, {0, 41}, {17, 41}};
  identified.result.stats = {std::numeric_limits<std::uint64_t>::max(), 3};
  // Set to something other than 1 on purpose: the file has no field for it, and the round trip
  // test expects 1.0 back, not this value.
  identified.result.qValue = 0.015625;
  Identification best;
  best.spectrum = 7;
  // Counts from 0, so this is the last of the three precursors above. An index of 3 would be
  // refused.
  best.precursor = 2;
  best.protein = 17;
  best.nTermForm = NTermForm::NME_ACETYLATION;
  best.firstResidue = 2;
  best.lastResidue = 103;
  best.score = 48;
  // Has to match the best target E-value set further down, because the reader compares the winner
  // of target and decoy with the hit.
  best.log10EValue = -INF;
  best.randomMatches = 0.1 + 0.7;
  best.cutMasses = 212;
  best.knownUnits = 3;
  best.unexplainedShifts = 1;
  best.isotopeShift = -1;
  best.precursorMass = 11301.473829105731;
  best.proteoformMass = 11300.470479105731;
  // The shifts are out of order and the first lies inside the second, so the order of the list
  // itself has to be kept. All stay within residues 2 to 103, as the reader demands. The unknown
  // shift has no PTM indices, the last one has a negative index, and its mass of -0.0 shows
  // whether the sign of a zero is kept.
  best.shifts = {{20, 20, 42.010565, true, {4}},
                 {5, 31, 28.031300000000002, true, {0, 3, 12}},
                 {60, 77, -17.026549000000003, false, {}},
                 {103, 103, -0.0, true, {-7}}};
  // Peak indices 0, 3 and 1 are valid for the four peaks above and need not ascend. Positions 0
  // and 102 are both accepted; 102 is the number of residues from 2 to 103.
  best.fragments = {{0, search::Ion::C, 1, 1.000000000000001}, {3, search::Ion::Y_MINUS_H, 102, 199'999.99999999997}, {1, search::Ion::A_DOT, 0, 5e-324}};
  identified.result.best = best;
  // The lower value wins. Minus infinity beats the decoy's -0.30000000000000004 and equals the
  // hit's own E-value, so the three agree.
  identified.result.bestTargetLog10EValue = -INF;
  identified.result.bestDecoyLog10EValue = -(0.1 + 0.2);
  // Unsorted, with both ends of the 32-bit range, so that order and width are tested together.
  identified.result.equivalents = {std::numeric_limits<std::uint32_t>::max(), 0, 3};

  // Searched, without a hit.
  ShardSpectrum unmatched = spectrumAt(12, 8, "", "");
  // The smallest positive double, as the only precursor. With no best hit set, the E-values and
  // equivalents have to stay empty too, or the reader refuses the result line.
  unmatched.spectrum.precursorMasses = {5e-324};
  unmatched.spectrum.precursorDetails = {{}};
  // An intensity of zero is accepted; only a negative one is refused.
  unmatched.spectrum.peaks = {{100.0, 0.0f}};

  // Not searched.
  ShardSpectrum failed = spectrumAt(13, std::numeric_limits<std::size_t>::max(), "\\", "\\t");
  failed.spectrum.precursorMasses = {3000.0};
  failed.spectrum.precursorDetails = {{}};
  failed.spectrum.peaks = {{100.0, 1.0f}};
  // Ends in a backslash, which comes right before the tab that closes the field. Left unescaped,
  // the two could be read as one escape and shift the fields after it.
  failed.result.problem = "alignment table of 9\t000 MB\nover the limit\\";

  // Only candidates, and a best hit without shifts or fragments.
  ShardSpectrum plain = spectrumAt(15, 9, "scan_15", "15");
  plain.spectrum.precursorMasses = {2000.5};
  plain.spectrum.precursorDetails = {{}};
  plain.spectrum.peaks = {{100.0, 1.0f}};
  plain.result.candidates = {{2, 9}};
  plain.result.best = Identification{};
  // A hit of a single residue, where first and last are equal. A last residue before the first is
  // refused.
  plain.result.best->firstResidue = plain.result.best->lastResidue = 1;
  plain.result.best->precursorMass = plain.result.best->proteoformMass = 2000.5;
  // The decoy's value has to equal the hit's log10 E-value, which keeps its default here. It also
  // shows that a value of 0 and no value at all are kept apart.
  plain.result.bestDecoyLog10EValue = 0.0;  // a decoy won; no target was aligned

  // In ascending order of block, as the reader requires: 10, 12, 13, 15.
  hits.spectra = {identified, unmatched, failed, plain};
  return hits;
}

// Compares bit patterns because == calls 0.0 and -0.0 equal and so would miss a lost sign. It is
// also stricter than EXPECT_DOUBLE_EQ, which lets neighbouring doubles pass.
void expectSameBits(double a, double b, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b)) << what << ": " << a << " vs " << b;
}

// The overload for floats, chosen by the argument's type: peak intensities come here, masses go to
// the one above. std::bit_cast needs an integer of the same size, hence 32 bits.
void expectSameBits(float a, float b, const std::string& what) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(a), std::bit_cast<std::uint32_t>(b)) << what << ": " << a << " vs " << b;
}

// Compares counts and text with == and each floating-point value by its bits. The names passed
// along tell which value differed. It returns void because the ASSERT macros need that.
void expectSameIdentification(const Identification& a, const Identification& b) {
  EXPECT_EQ(a.spectrum, b.spectrum);
  EXPECT_EQ(a.precursor, b.precursor);
  EXPECT_EQ(a.protein, b.protein);
  EXPECT_EQ(a.nTermForm, b.nTermForm);
  EXPECT_EQ(a.firstResidue, b.firstResidue);
  EXPECT_EQ(a.lastResidue, b.lastResidue);
  EXPECT_EQ(a.score, b.score);
  expectSameBits(a.log10EValue, b.log10EValue, "log10 E-value");
  expectSameBits(a.randomMatches, b.randomMatches, "random matches");
  EXPECT_EQ(a.cutMasses, b.cutMasses);
  EXPECT_EQ(a.knownUnits, b.knownUnits);
  EXPECT_EQ(a.unexplainedShifts, b.unexplainedShifts);
  EXPECT_EQ(a.isotopeShift, b.isotopeShift);
  expectSameBits(a.precursorMass, b.precursorMass, "precursor mass");
  expectSameBits(a.proteoformMass, b.proteoformMass, "proteoform mass");
  // Sizes first, as the loop indexes both lists. A failed ASSERT leaves only this function; the
  // caller goes on with its next check.
  ASSERT_EQ(a.shifts.size(), b.shifts.size());
  for (std::size_t i = 0; i < a.shifts.size(); ++i) {
    SCOPED_TRACE("shift " + std::to_string(i));
    EXPECT_EQ(a.shifts[i].first, b.shifts[i].first);
    EXPECT_EQ(a.shifts[i].last, b.shifts[i].last);
    expectSameBits(a.shifts[i].mass, b.shifts[i].mass, "mass");
    EXPECT_EQ(a.shifts[i].known, b.shifts[i].known);
    // Compares the lists with their order, so {0, 3, 12} may not come back sorted differently or
    // with an index missing.
    EXPECT_EQ(a.shifts[i].ptmIndices, b.shifts[i].ptmIndices);
  }
  ASSERT_EQ(a.fragments.size(), b.fragments.size());
  for (std::size_t i = 0; i < a.fragments.size(); ++i) {
    SCOPED_TRACE("fragment " + std::to_string(i));
    EXPECT_EQ(a.fragments[i].peak, b.fragments[i].peak);
    EXPECT_EQ(a.fragments[i].ion, b.fragments[i].ion);
    EXPECT_EQ(a.fragments[i].position, b.fragments[i].position);
    expectSameBits(a.fragments[i].theoretical, b.fragments[i].theoretical, "theoretical");
  }
}

// The q-value is left out on purpose, since the file does not carry it; the round trip test checks
// it separately.
void expectSameSpectrum(const ShardSpectrum& a, const ShardSpectrum& b) {
  EXPECT_EQ(a.block, b.block);
  EXPECT_EQ(a.spectrum.order, b.spectrum.order);
  EXPECT_EQ(a.spectrum.id, b.spectrum.id);
  EXPECT_EQ(a.spectrum.scans, b.spectrum.scans);
  EXPECT_EQ(a.spectrum.file, b.spectrum.file);
  EXPECT_EQ(a.spectrum.retentionTime, b.spectrum.retentionTime);
  EXPECT_EQ(a.spectrum.activation, b.spectrum.activation);
  // Compared as text, entry by entry, so a number that was parsed and printed in another form
  // counts as a difference.
  EXPECT_EQ(a.spectrum.precursorDetails, b.spectrum.precursorDetails);
  ASSERT_EQ(a.spectrum.precursorMasses.size(), b.spectrum.precursorMasses.size());
  for (std::size_t i = 0; i < a.spectrum.precursorMasses.size(); ++i) {
    expectSameBits(a.spectrum.precursorMasses[i], b.spectrum.precursorMasses[i], "precursor " + std::to_string(i));
  }
  ASSERT_EQ(a.spectrum.peaks.size(), b.spectrum.peaks.size());
  for (std::size_t i = 0; i < a.spectrum.peaks.size(); ++i) {
    expectSameBits(a.spectrum.peaks[i].mass, b.spectrum.peaks[i].mass, "peak mass " + std::to_string(i));
    expectSameBits(a.spectrum.peaks[i].intensity, b.spectrum.peaks[i].intensity, "intensity " + std::to_string(i));
  }
  // As with the peaks, the sizes must agree before the index is used on both sides.
  ASSERT_EQ(a.result.candidates.size(), b.result.candidates.size());
  for (std::size_t i = 0; i < a.result.candidates.size(); ++i) {
    EXPECT_EQ(a.result.candidates[i].protein, b.result.candidates[i].protein) << "candidate " << i;
    EXPECT_EQ(a.result.candidates[i].score, b.result.candidates[i].score) << "candidate " << i;
  }
  EXPECT_EQ(a.result.stats.fills, b.result.stats.fills);
  EXPECT_EQ(a.result.stats.tooLarge, b.result.stats.tooLarge);
  EXPECT_EQ(a.result.problem, b.result.problem);
  // Presence is compared before value, which makes it enough to test one side below: when one has
  // a value, so has the other, and both can be dereferenced.
  ASSERT_EQ(a.result.bestTargetLog10EValue.has_value(), b.result.bestTargetLog10EValue.has_value());
  if (a.result.bestTargetLog10EValue)
    expectSameBits(*a.result.bestTargetLog10EValue, *b.result.bestTargetLog10EValue, "best target");
  ASSERT_EQ(a.result.bestDecoyLog10EValue.has_value(), b.result.bestDecoyLog10EValue.has_value());
  if (a.result.bestDecoyLog10EValue)
    expectSameBits(*a.result.bestDecoyLog10EValue, *b.result.bestDecoyLog10EValue, "best decoy");
  EXPECT_EQ(a.result.equivalents, b.result.equivalents);
  // A hit that is lost or invented stops here; otherwise both sides have one or neither has.
  ASSERT_EQ(a.result.best.has_value(), b.result.best.has_value());
  if (a.result.best) expectSameIdentification(*a.result.best, *b.result.best);
}

// The writer and the reader are tested against each other here. That alone would not notice both
// changing in the same way, which is what the test of the spelled-out lines is for.
TEST(HitsFile, EveryFieldComesBackExactly) {
  const HitsFile hits = awkwardHits();
  const HitsFile back = readBack(written(hits));

  EXPECT_EQ(back.toolVersion, hits.toolVersion);
  EXPECT_EQ(back.settings.maxKnown, hits.settings.maxKnown);
  EXPECT_EQ(back.settings.maxUnexplained, hits.settings.maxUnexplained);
  // The tolerance is the one floating-point setting compared here, so it goes by its bits while
  // the others use ==.
  expectSameBits(back.settings.ppm, hits.settings.ppm, "ppm");
  EXPECT_EQ(back.settings.nTermFormsText, hits.settings.nTermFormsText);
  EXPECT_EQ(back.settings.fixedModsText, hits.settings.fixedModsText);
  EXPECT_EQ(back.settings.candidates, hits.settings.candidates);
  EXPECT_EQ(back.settings.activation, hits.settings.activation);
  EXPECT_EQ(back.inputs.spectra, hits.inputs.spectra);
  EXPECT_EQ(back.inputs.database, hits.inputs.database);
  EXPECT_EQ(back.inputs.ptms, hits.inputs.ptms);
  EXPECT_EQ(back.firstBlock, hits.firstBlock);
  EXPECT_EQ(back.endBlock, hits.endBlock);
  EXPECT_EQ(back.runBlocks, hits.runBlocks);
  ASSERT_EQ(back.skipped.size(), hits.skipped.size());
  for (std::size_t i = 0; i < hits.skipped.size(); ++i) {
    SCOPED_TRACE("skipped " + std::to_string(i));
    EXPECT_EQ(back.skipped[i].block, hits.skipped[i].block);
    EXPECT_EQ(back.skipped[i].skipped.name, hits.skipped[i].skipped.name);
    EXPECT_EQ(back.skipped[i].skipped.line, hits.skipped[i].skipped.line);
    EXPECT_EQ(back.skipped[i].skipped.reason, hits.skipped[i].skipped.reason);
    EXPECT_EQ(back.skipped[i].skipped.kind, hits.skipped[i].skipped.kind);
  }
  ASSERT_EQ(back.spectra.size(), hits.spectra.size());
  for (std::size_t i = 0; i < hits.spectra.size(); ++i) {
    SCOPED_TRACE("spectrum " + std::to_string(i));
    // The read copy is passed first, so failure messages show what came back, then what was
    // written.
    expectSameSpectrum(back.spectra[i], hits.spectra[i]);
    EXPECT_EQ(back.spectra[i].result.qValue, 1.0);  // computed again over the merged run
  }
}

TEST(HitsFile, AFileWithNothingInItsBlocksReadsBack) {
  HitsFile hits;
  // First and end block are equal, so the range [3, 3) is empty and needs no skipped or spectrum
  // lines. The reader takes this, while an end before the first, such as [4, 3), is refused.
  hits.firstBlock = hits.endBlock = hits.runBlocks = 3;
  const HitsFile back = readBack(written(hits));
  EXPECT_EQ(back.firstBlock, 3u);
  EXPECT_TRUE(back.skipped.empty());
  EXPECT_TRUE(back.spectra.empty());
}

// ---- The format, line by line ------------------------------------------------

std::string joined(const std::vector<std::string>& fields) {
  // Puts a tab before each field once the line has text, so the first field, the keyword, must not
  // be empty. Empty fields after it still get their tab: a precursor line with a mass and no
  // details ends in six tabs.
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + field;
  return line;
}

// A small shard: blocks 4 to 6 of a run of 9, the middle one skipped.
HitsFile smallHits() {
  // These values and SMALL_LINES describe the same file twice. Change one and the other has to
  // follow, or the writer's test fails.
  HitsFile hits;
  hits.toolVersion = "1.0";
  hits.settings = search::testing::shardSettings(2, 1, 10.0, "NONE,NME", "C57", 20);
  // The hash is written with 16 hexadecimal digits, so 0xff appears as 00000000000000ff. The
  // reader insists on the full width and refuses a plain ff.
  hits.inputs.spectra = {"run.msalign", 1000, 0xff};
  hits.inputs.database = {"db.fasta", 2000, 0x0123456789abcdefull};
  hits.inputs.ptms = {"ptms.txt", 30, 0xfedcba9876543210ull};
  hits.firstBlock = 4;
  // Exclusive, so the shard holds blocks 4, 5 and 6 and the blocks line says 4, 7, 9.
  hits.endBlock = 7;
  hits.runBlocks = 9;
  hits.skipped.push_back({5, {"scan\t2", 12, "no peaks", "without peaks"}});
  ShardSpectrum first = spectrumAt(4, 0, "scan_1", "1");
  first.spectrum.precursorMasses = {1000.5};
  first.spectrum.file = "run.mzML";
  first.spectrum.retentionTime = "61.67";
  first.spectrum.activation = search::Activation::HCD;
  first.spectrum.precursorDetails = {{"8", "126.07", "1.2e7", "67", "3.5e8", "61"}};
  // The writer gives a float the few digits that bring the same float back: 0.1f becomes 0.1, not
  // the longer 0.10000000149011612 of its value as a double, and 7.0f becomes 7.
  first.spectrum.peaks = {{100.25, 0.1f}, {200.5, 7.0f}};
  first.result.stats = {3, 1};
  first.result.candidates = {{7, 12}};
  // The spectrum, precursor, unexplained shifts and isotope shift keep their defaults and appear
  // as 0 on the best line.
  Identification best;
  best.protein = 7;
  best.nTermForm = NTermForm::NME;
  best.firstResidue = 2;
  best.lastResidue = 9;
  best.score = 2;
  best.log10EValue = -3.5;
  best.randomMatches = 0.25;
  best.cutMasses = 4;
  best.knownUnits = 1;
  best.precursorMass = 1000.5;
  best.proteoformMass = 999.5;
  best.shifts = {{3, 4, 15.994915, true, {2, 5}}};
  // Peak 1 counts from 0 and means the peak at 200.5; the theoretical mass of 200.49 is stored
  // beside it and need not be equal.
  best.fragments = {{1, search::Ion::Y, 3, 200.49}};
  first.result.best = best;
  // Equal to the hit's own log10 E-value and lower than the decoy's -1.25, so the target is the
  // winner. Several fault cases break exactly this agreement.
  first.result.bestTargetLog10EValue = -3.5;
  first.result.bestDecoyLog10EValue = -1.25;
  first.result.equivalents = {3, 12};
  ShardSpectrum second = spectrumAt(6, 1, "scan_3", "3");
  second.spectrum.precursorMasses = {500.0};
  // No activation or retention time is set for this spectrum: its line has an empty field for the
  // time and ends in ETD, the default.
  second.spectrum.file = "run.mzML";
  second.spectrum.precursorDetails = {{}};
  second.spectrum.peaks = {{50.0, 1.0f}};
  // A spectrum with a problem has no best hit, so its result line carries the flag 0 and leaves
  // both E-values and the equivalents empty.
  second.result.problem = "no candidate";
  hits.spectra = {first, second};
  return hits;
}

// The lines of smallHits()'s file; the cases below change them by number.
const std::vector<std::string> SMALL_LINES = {
    joined({"#tessaline-hits", "6"}),                                                         // 1
    joined({"tool", "1.0"}),                                                                  // 2
    joined({"settings", "2", "1", "10", "NONE,NME", "C57", "20", "FILE"}),                    // 3
    joined({"spectra", "run.msalign", "1000", "00000000000000ff"}),                           // 4
    joined({"database", "db.fasta", "2000", "0123456789abcdef"}),                             // 5
    joined({"ptms", "ptms.txt", "30", "fedcba9876543210"}),                                   // 6
    joined({"blocks", "4", "7", "9"}),                                                        // 7
    joined({"skipped", "5", "scan\\t2", "12", "no peaks", "without peaks"}),                  // 8
    joined({"spectrum", "4", "0", "scan_1", "1", "1", "2", "run.mzML", "61.67", "HCD"}),      // 9
    joined({"precursor", "1000.5", "8", "126.07", "1.2e7", "67", "3.5e8", "61"}),             // 10
    joined({"peak", "100.25", "0.1"}),                                                        // 11
    joined({"peak", "200.5", "7"}),                                                           // 12
    joined({"result", "3", "1", "1", "1", "", "-3.5", "-1.25", "3,12"}),                      // 13
    joined({"candidate", "7", "12"}),                                                         // 14
    joined({"best", "0", "0", "7", "NME", "2", "9", "2", "-3.5", "0.25", "4", "1", "0", "0",  // 15
            "1000.5", "999.5", "1", "1"}),
    joined({"shift", "3", "4", "15.994915", "known", "2,5"}),  // 16
    joined({"fragment", "1", "y", "3", "200.49"}),             // 17
    joined({"spectrum", "6", "1", "scan_3", "3", "1", "1", "run.mzML", "", "ETD"}),  // 18
    joined({"precursor", "500", "", "", "", "", "", ""}),      // 19
    joined({"peak", "50", "1"}),                               // 20
    joined({"result", "0", "0", "0", "0", "no candidate", "", "", ""}),  // 21
    joined({"end", "1", "2"}),                                 // 22
};

// Every line gets a line end, the last one too. An empty string added to the list therefore
// becomes a blank line of its own, which one of the cases uses as text after the end.
std::string textOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

TEST(HitsFile, WritesOneRecordALine) {
  // Shards written by one build are merged by another: the text changes only
  // with the version.
  EXPECT_EQ(written(smallHits()), textOf(SMALL_LINES));
}

// One way to damage the small file, with the error the reader has to throw for it.
struct Case {
  const char* name;
  std::function<void(std::vector<std::string>&)> change;  // lines[0] is line 1
  long line;
  std::string message;  // part of it
};

// Takes the array by reference so that its length N is deduced and a new case needs no count to be
// updated.
template <std::size_t N>
void check(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // A fresh copy for each case, so that one change does not leak into the next.
    std::vector<std::string> lines = SMALL_LINES;
    c.change(lines);
    const auto error = thrownBy<InputError>([&] { readBack(textOf(lines)); });
    // Stops at the first case that is read without an error, because the checks below dereference
    // it. The cases after that one are not run.
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->file(), "shard1.hits") << c.name;
    EXPECT_EQ(error->line(), c.line) << c.name << ": " << error->what();
    // Looks for a part of the message only, which keeps the cases short; the full form of a
    // message is pinned in a test of its own.
    EXPECT_NE(error->message().find(c.message), std::string::npos) << c.name << ": " << error->what();
  }
}

TEST(HitsFile, AFaultIsNamedWithItsLine) {
  // For a winner other than the best hit, the decoy gets -4, which is lower than the target's -3.5
  // and so would win, while the hit still says -3.5.
  const Case cases[] = {
      {"another version", [](auto& l) { l[0] = "#tessaline-hits\t1"; }, 1, "version '1', this build reads version 6"},
      {"another format", [](auto& l) { l[0] = "BEGIN IONS"; }, 1, "not a tessaline hits file"},
      {"a header line missing", [](auto& l) { l.erase(l.begin() + 1); }, 2, "expected a tool line, found 'settings'"},
      {"settings: a word for a number", [](auto& l) { l[2] = "settings\t2\t1\tten\tNONE\tC57\t20\tFILE"; }, 3,
       "malformed settings line: ppm 'ten'"},
      {"settings: a field short", [](auto& l) { l[2] = "settings\t2\t1\t10\tNONE\t20\tFILE"; }, 3,
       "6 fields after the keyword, expected 7"},
      {"a short hash", [](auto& l) { l[3] = "spectra\trun.msalign\t1000\tff"; }, 4, "hash 'ff'"},
      {"inputs out of order", [](auto& l) { std::swap(l[3], l[4]); }, 4, "expected a spectra line"},
      {"a negative block", [](auto& l) { l[6] = "blocks\t-1\t7\t9"; }, 7, "first block '-1'"},
      {"the shard ends before it starts", [](auto& l) { l[6] = "blocks\t4\t3\t9"; }, 7, "blocks [4, 3) of a run of 9"},
      {"the shard ends after the run", [](auto& l) { l[6] = "blocks\t4\t7\t6"; }, 7, "blocks [4, 7) of a run of 6"},
      {"a skipped block after the shard", [](auto& l) { l[7] = "skipped\t7\tx\t12\tr\tk"; }, 8,
       "block 7 outside the shard's blocks [4, 7)"},
      {"a bad escape", [](auto& l) { l[7] = "skipped\t5\tscan\\x2\t12\tr\tk"; }, 8, "name 'scan\\x2'"},
      {"a skipped line after the spectra", [](auto& l) { l.insert(l.end() - 1, l[7]); }, 22,
       "skipped line after the spectra"},
      {"a spectrum before the shard", [](auto& l) { l[8] = "spectrum\t3\t0\tscan_1\t1\t1\t2\tf\t\tHCD"; }, 9,
       "block 3 outside the shard's blocks [4, 7)"},
      {"a skipped block searched too", [](auto& l) { l[8] = "spectrum\t5\t0\tscan_1\t1\t1\t2\tf\t\tHCD"; }, 9,
       "block 5 is both skipped and searched"},
      {"spectra out of order", [](auto& l) { l[17] = "spectrum\t4\t1\tscan_3\t3\t1\t1\tf\t\tETD"; }, 18,
       "block 4 after block 4: blocks out of order"},
      {"an activation the search does not know", [](auto& l) { l[8].replace(l[8].find("HCD"), 3, "PQD"); }, 9,
       "activation 'PQD'"},
      {"an activation not as the search writes it", [](auto& l) { l[8].replace(l[8].find("HCD"), 3, "hcd"); }, 9,
       "activation 'hcd'"},
      {"a run's activation the search does not know", [](auto& l) { l[2].replace(l[2].find("FILE"), 4, "PQD"); }, 3,
       "activation 'PQD'"},
      {"a peak without its intensity", [](auto& l) { l[10] = "peak\t100.25"; }, 11, "malformed peak line"},
      {"an intensity beyond a float", [](auto& l) { l[10] = "peak\t100.25\t1e39"; }, 11,
       "malformed peak line: intensity '1e39'"},
      {"a hexadecimal mass", [](auto& l) { l[10] = "peak\t0x10\t0.1"; }, 11, "malformed peak line: mass '0x10'"},
      {"a peak missing", [](auto& l) { l.erase(l.begin() + 11); }, 12, "expected a peak line, found 'result'"},
      {"more peaks declared", [](auto& l) { l[8] = "spectrum\t4\t0\tscan_1\t1\t1\t3\tf\t\tHCD"; }, 13,
       "expected a peak line, found 'result'"},
      {"more candidates declared", [](auto& l) { l[12] = "result\t3\t1\t2\t1\t\t-3.5\t\t"; }, 15,
       "expected a candidate line, found 'best'"},
      {"a best hit flag not 0 or 1", [](auto& l) { l[12] = "result\t3\t1\t1\tyes\t\t-3.5\t\t"; }, 13,
       "best hit flag 'yes'"},
      {"a best hit not declared", [](auto& l) { l[12] = "result\t3\t1\t1\t0\t\t\t\t"; }, 15,
       "expected a skipped, spectrum or end line, found 'best'"},
      {"a result line of the previous version", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t"; }, 13,
       "5 fields after the keyword, expected 8"},
      {"a best hit without its kind's E-value", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t\t\t\t"; }, 13,
       "a best hit without the best target or decoy E-value"},
      {"E-values without a best hit", [](auto& l) { l[20] = "result\t0\t0\t0\t0\tno candidate\t\t-2\t"; }, 21,
       "a best target or decoy E-value without a best hit"},
      {"equivalents without a best hit", [](auto& l) { l[20] = "result\t0\t0\t0\t0\tno candidate\t\t\t4"; }, 21,
       "equivalent proteins without a best hit"},
      {"a winner other than the best hit", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t\t-3.5\t-4\t"; }, 13,
       "the best target and decoy E-values disagree with the best hit's on line 15"},
      {"neither E-value the best hit's", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t\t-3\t\t"; }, 13,
       "disagree with the best hit's on line 15"},
      {"a best target E-value that is not a number", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t\tnan\t\t"; },
       13, "best target log10 E-value 'nan'"},
      {"an equivalent list ending in a comma", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t\t-3.5\t\t3,"; }, 13,
       "equivalent proteins '3,'"},
      {"a negative equivalent", [](auto& l) { l[12] = "result\t3\t1\t1\t1\t\t-3.5\t\t-3"; }, 13,
       "equivalent proteins '-3'"},
      {"an unknown N-terminal form", [](auto& l) { l[14].replace(l[14].find("NME"), 3, "NMX"); }, 15,
       "N-terminal form 'NMX'"},
      {"a precursor the spectrum lacks",
       [](auto& l) { l[14] = "best\t0\t1\t7\tNME\t2\t9\t2\t-3.5\t0.25\t4\t1\t0\t0\t1000.5\t999.5\t1\t1"; }, 15,
       "best hit of precursor 1, the spectrum has 1"},
      {"a shift that is neither kind", [](auto& l) { l[15] = "shift\t3\t4\t15.99\tmaybe\t2"; }, 16, "kind 'maybe'"},
      {"an empty PTM index", [](auto& l) { l[15] = "shift\t3\t4\t15.99\tknown\t2,,5"; }, 16, "PTM indices '2,,5'"},
      {"a PTM index list ending in a comma", [](auto& l) { l[15] = "shift\t3\t4\t15.99\tknown\t2,"; }, 16,
       "PTM indices '2,'"},
      {"a fragment of a peak the spectrum lacks", [](auto& l) { l[16] = "fragment\t2\tz\t3\t200.49"; }, 17,
       "fragment of peak 2, the spectrum has 2 peaks"},
      {"an ion type the search does not read", [](auto& l) { l[16] = "fragment\t1\tw\t3\t200.49"; }, 17,
       "ion type 'w'"},
      {"an unknown line", [](auto& l) { l[17] = "spectra\t6"; }, 18,
       "expected a skipped, spectrum or end line, found 'spectra'"},
      {"the end counting another number of spectra", [](auto& l) { l[21] = "end\t1\t3"; }, 22,
       "end line counts 1 skipped and 3 spectra, the file holds 1 and 2"},
      {"a block neither searched nor skipped",
       [](auto& l) {
         // Takes out the skipped line of block 5, which leaves blocks 4 and 6 for a shard of
         // three.
         l.erase(l.begin() + 7);
         l.back() = "end\t0\t2";
       },
       21, "the file accounts for 2 of the shard's 3 blocks [4, 7)"},
      {"text after the end", [](auto& l) { l.push_back(""); }, 23, "text after the end line"},
  };
  check(cases);
}

// Values that no search writes, each refused where it is read: a forged or
// damaged file must not reach the tables.
TEST(HitsFile, AValueNoSearchWritesIsNamedWithItsLine) {
  // Shared by the cases that capture it by reference, so it has to outlive the check() call below.
  const std::string best = "best\t0\t0\t7\tNME\t2\t9\t";  // up to the score
  // Limits follow from the small file's own values. Its hit spans residues 2 to 9, so a shift on 3
  // to 12 leaves it, and with 8 residues a fragment position of 9 is too far. A peak at 90 after
  // one at 100.25 breaks the order and is reported on the second peak's line. The ID with a NUL
  // byte is built with an explicit length of 40, the whole line, because a plain literal would end
  // at that byte; a change to that text needs a new length.
  const Case cases[] = {
      {"an E-value that is not a number", [&](auto& l) { l[14] = best + "2\tnan\t0.25\t4\t1\t0\t0\t1000.5\t999.5\t1\t1"; },
       15, "log10 E-value 'nan'"},
      {"an infinite mass", [&](auto& l) { l[14] = best + "2\t-3.5\t0.25\t4\t1\t0\t0\t1000.5\tinf\t1\t1"; }, 15,
       "proteoform mass 'inf'"},
      {"a negative score", [&](auto& l) { l[14] = best + "-2\t-3.5\t0.25\t4\t1\t0\t0\t1000.5\t999.5\t1\t1"; }, 15,
       "score '-2'"},
      {"negative random matches", [&](auto& l) { l[14] = best + "2\t-3.5\t-1\t4\t1\t0\t0\t1000.5\t999.5\t1\t1"; },
       15, "random matches '-1'"},
      {"an isotope shift no search makes",
       [&](auto& l) { l[14] = best + "2\t-3.5\t0.25\t4\t1\t0\t40\t1000.5\t999.5\t1\t1"; }, 15, "isotope shift '40'"},
      {"residues the wrong way round", [](auto& l) { l[14].replace(l[14].find("\t2\t9\t"), 5, "\t9\t2\t"); }, 15,
       "last residue '2'"},
      {"a shift outside its hit", [](auto& l) { l[15] = "shift\t3\t12\t15.99\tknown\t2"; }, 16,
       "shift on residues 3-12 outside its hit's 2-9"},
      {"a fragment past its hit's cuts", [](auto& l) { l[16] = "fragment\t1\tz\t9\t200.49"; }, 17, "position '9'"},
      {"a precursor of 1e308 Da", [](auto& l) { l[9] = "precursor\t1e308\t8\t126.07\t1.2e7\t67\t3.5e8\t61"; }, 10,
       "mass '1e308'"},
      {"a charge that is not whole", [](auto& l) { l[9] = "precursor\t1000.5\t8.5\t126.07\t1.2e7\t67\t3.5e8\t61"; }, 10,
       "PRECURSOR_CHARGE '8.5'"},
      {"a feature intensity that is not a number",
       [](auto& l) { l[9] = "precursor\t1000.5\t8\t126.07\t1.2e7\t67\tlots\t61"; }, 10, "FEATURE_INTENSITY 'lots'"},
      {"a precursor line of the format before features",
       [](auto& l) { l[9] = "precursor\t1000.5\t8\t126.07\t1.2e7\t67"; }, 10, "5 fields after the keyword, expected 7"},
      {"a peak of 0 Da", [](auto& l) { l[10] = "peak\t0\t0.1"; }, 11, "mass '0'"},
      {"a negative intensity", [](auto& l) { l[10] = "peak\t100.25\t-1"; }, 11, "intensity '-1'"},
      {"peaks out of order", [](auto& l) { l[11] = "peak\t90\t7"; }, 12, "mass (not ascending) '90'"},
      {"a NUL byte in an ID", [](auto& l) { l[8] = std::string("spectrum\t4\t0\tscan\0_1\t1\t1\t2\trun.mzML\t\tHCD", 40); }, 9,
       "malformed spectrum line: id"},
      {"a tab escaped into a file name", [](auto& l) { l[8] = "spectrum\t4\t0\tscan_1\t1\t1\t2\trun\\t.mzML\t\tHCD"; }, 9,
       "file 'run\\t.mzML'"},
      {"no precursor", [](auto& l) { l[8] = "spectrum\t4\t0\tscan_1\t1\t0\t2\trun.mzML\t\tHCD"; }, 9,
       "precursor count '0'"},
  };
  check(cases);
}

// Minus infinity is valid for an E-value's logarithm, unlike nan there or an infinite mass, which
// the reader refuses.
TEST(HitsFile, AHitNoRandomMatchCouldMakeComesBack) {
  HitsFile hits = smallHits();
  hits.spectra[0].result.best->log10EValue = -std::numeric_limits<double>::infinity();
  // Has to change together with the hit's value. Left at -3.5 it would disagree with the best hit,
  // and the reader would refuse the file.
  hits.spectra[0].result.bestTargetLog10EValue = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(readBack(written(hits)).spectra[0].result.best->log10EValue, -std::numeric_limits<double>::infinity());
}


// Pins the full text of an error with a line: path, line number, the kind of line and what is
// wrong with it, separated by colons.
TEST(HitsFile, TheMessageNamesFileAndLine) {
  std::vector<std::string> lines = SMALL_LINES;
  lines[16] = "fragment\t1\tz\t3";
  const auto error = thrownBy<InputError>([&] { readBack(textOf(lines)); });
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "shard1.hits:17: malformed fragment line: 3 fields after the keyword, expected 4");
}

// Guards against merging the results of a shard whose file was only partly written or copied.
TEST(HitsFile, AFileCutAnywhereIsNotTakenForWhole) {
  const std::string text = textOf(SMALL_LINES);
  // Tries every proper prefix, from the empty file to the one that lacks only the final line end.
  // That last one must fail too, although its end line is otherwise complete.
  for (std::size_t size = 0; size < text.size(); ++size) {
    EXPECT_TRUE(thrownBy<InputError>([&] { readBack(text.substr(0, size)); }).has_value())
        << "cut after " << size << " bytes: " << text.substr(0, size);
  }
  // A cut between two lines leaves only well-formed ones, so no single line is at fault. The
  // message then has no line number after the path and says after which line the text stops.
  const std::vector<std::string> first12(SMALL_LINES.begin(), SMALL_LINES.begin() + 12);
  const auto error = thrownBy<InputError>([&] { readBack(textOf(first12)); });
  ASSERT_TRUE(error.has_value());
  EXPECT_STREQ(error->what(), "shard1.hits: ends after line 12 without its end line: the file is cut short");
}

}  // namespace
}  // namespace tessaline::shard
