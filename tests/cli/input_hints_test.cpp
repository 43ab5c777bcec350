/*
 * Checks the advice a user gets when an input file cannot be used: the hint that a file's content
 * earns in the place it was given, the same hint joined to another error message, and the
 * explanation for a spectra file that yields nothing to search. The table cases write their
 * content into a scratch folder and compare the whole text, so a change of wording in the library
 * has to be made here too. The second test fills a LoadedSpectra by hand instead of parsing, so
 * its counts and skip reasons come from the table and the file supplies only its content.
 */
#include "cli/input_hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture.h"

namespace tessaline::search {
namespace {

// The samples hold just enough to be told apart. MSALIGN, MS1 and MGF all open with BEGIN IONS, so
// that line alone does not settle the format.
const char* const FASTA = ">sp|P62805|H4_HUMAN Histone H4\nMSGRGKGGKG\n";
const char* const MSALIGN = "BEGIN IONS\nID=0\nLEVEL=2\nACTIVATION=ETD\nPRECURSOR_MASS=11000\n500 10\nEND IONS\n";
const char* const MS1 = "BEGIN IONS\nID=0\nLEVEL=1\n11000.5 3000 12\nEND IONS\n";
const char* const MZML = "<?xml version=\"1.0\"?>\n<indexedmzML>\n<mzML>\n";
const char* const MGF = "BEGIN IONS\nTITLE=scan=1\nPEPMASS=671.2\n500.2 10\nEND IONS\n";

TEST(InputHints, NameWhatAFileInTheWrongPlaceLooksLike) {
  const struct {
    const char* content;
    // The same content can earn different advice in different places: MS1 is simply an msalign
    // file where the database belongs, but the wrong one of two msalign files where the spectra
    // belong.
    InputRole role;
    std::string hint;
  } cases[] = {
      {FASTA, InputRole::Spectra, "this looks like a FASTA file: the order is SPECTRA DATABASE"},
      {MSALIGN, InputRole::Database, "this looks like an msalign file: the order is SPECTRA DATABASE"},
      {MS1, InputRole::Database, "this looks like an msalign file: the order is SPECTRA DATABASE"},
      {MZML, InputRole::Spectra,
       "this looks like raw data (mzML): deconvolute it into an msalign file first, e.g. with TopFD"},
      {MZML, InputRole::Database, "this looks like raw data (mzML), not a FASTA file"},
      {MGF, InputRole::Spectra,
       "this looks like an MGF file of m/z peaks: deconvolute the raw data into an msalign file first, e.g. with "
       "TopFD"},
      {MS1, InputRole::Spectra, "this is the MS1 file; use the _ms2 one"},
      {"\x1f\x8b\x08", InputRole::Spectra, "this file is gzip-compressed: decompress it first (gunzip)"},
      {FASTA, InputRole::PtmFile, "this looks like a FASTA file, not a PTM file"},
      {MSALIGN, InputRole::PtmFile, "this looks like an msalign file, not a PTM file"},
      // What the place wants, or nothing known: no hint.
      {MSALIGN, InputRole::Spectra, ""},
      {FASTA, InputRole::Database, ""},
      {"\x1f\x8b\x08", InputRole::Database, ""},
      {"Acetyl,42.010565,K,any,1\n", InputRole::PtmFile, ""},
      {"", InputRole::Spectra, ""},
  };
  testing::ScratchDir dir;
  for (const auto& c : cases) {
    // The name is the same for each case and has no extension, so the hint has only the content to
    // go by.
    const std::string path = dir.write("input", c.content);
    EXPECT_EQ(wrongFileHint(path, c.role), c.hint) << c.content;
  }
  // A missing file gives an empty hint, not an exception or a message of its own.
  EXPECT_EQ(wrongFileHint(dir.path() + "/missing", InputRole::Spectra), "");
  const std::string fasta = dir.write("h4.fasta", FASTA);
  // The hint is joined on with "; ". Without a hint the message comes back as it was, with no
  // separator at its end.
  EXPECT_EQ(withWrongFileHint("h4.fasta:1: text outside a block", fasta, InputRole::Spectra),
            "h4.fasta:1: text outside a block; this looks like a FASTA file: the order is SPECTRA DATABASE");
  EXPECT_EQ(withWrongFileHint("h4.fasta:2: bad", fasta, InputRole::Database), "h4.fasta:2: bad");
}

TEST(InputHints, WhyASpectraFileGivesNothingToSearch) {
  testing::ScratchDir dir;
  // The last field is the short reason that the message groups and counts: cid, noPrecursor, cid
  // becomes "2 not ETD or ECD, 1 without precursor mass". The longer reason before it does not
  // appear in these messages.
  const SkippedInput cid{"1", 7, "activation CID, not ETD or ECD", "not ETD or ECD"};
  const SkippedInput noPrecursor{"2", 14, "no PRECURSOR_MASS", "without precursor mass"};
  const struct {
    const char* content;
    std::size_t blocks;
    // When there are fewer entries than blocks, as with 3 blocks and one entry, the message leaves
    // out the reasons, since their counts would not add up to the blocks.
    std::vector<SkippedInput> skipped;  // of the blocks read (a shard reads its range)
    std::string message;
  } cases[] = {
      {"", 0, {}, "run.msalign: no spectrum to search: the file is empty"},
      {"\n\n", 0, {}, "run.msalign: no spectrum to search: the file is empty"},
      {"#TopFD 1.6\n", 0, {}, "run.msalign: no spectrum to search: the file holds no BEGIN IONS ... END IONS block"},
      {MSALIGN, 1, {cid}, "run.msalign: no spectrum to search: its one block cannot be searched (1 not ETD or ECD)"},
      {MSALIGN, 3, {cid, noPrecursor, cid},
       "run.msalign: no spectrum to search: none of its 3 blocks can be searched (2 not ETD or ECD, 1 without "
       "precursor mass)"},
      {MSALIGN, 3, {noPrecursor}, "run.msalign: no spectrum to search: none of its 3 blocks can be searched"},
      {MS1, 2, {noPrecursor, noPrecursor},
       "run.msalign: no spectrum to search: none of its 2 blocks can be searched (2 without precursor mass); this is "
       "the MS1 file; use the _ms2 one"},
  };
  for (const auto& c : cases) {
    dir.write("run.msalign", c.content);
    LoadedSpectra loaded;
    loaded.blocks = c.blocks;
    loaded.skipped = c.skipped;
    // The message repeats the name it was given, so the call runs inside the scratch folder, where
    // the bare name finds the file.
    testing::inDirectory(dir.path(), [&] { EXPECT_EQ(noSpectrumMessage("run.msalign", loaded), c.message); });
  }
}

}  // namespace
}  // namespace tessaline::search
