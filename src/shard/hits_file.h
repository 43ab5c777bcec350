// The hits file: what one shard of a run's search found, written by the
// process that searched the shard and read back by the merge, which computes
// the q-values, tables and report of the whole run from every shard's file.
//
// Plain text, one record a line, fields separated by tabs. The first line
// names the format and its version; the header lines that follow say which
// tool and settings searched which inputs, and which blocks (BEGIN IONS to
// END IONS) of the msalign file the shard holds. The skipped blocks come next,
// then one group of lines per searched spectrum, and an end line with the
// counts, without which the file is taken as cut short:
//
//   #tessaline-hits  6
//   tool        1.0
//   settings    2  1  10  NONE,NME  C57  20      (max specific, max general, ppm, forms, fixed, candidates)
//   spectra     run.msalign  81234  <hash>       (then database, ptms: name, bytes, 16 hex digits)
//   blocks      0  2  5                          (first, end, of the run)
//   skipped     1  scan_7  40  no peaks  without peaks
//   spectrum    0  0  scan_6  6  1  2  run.mzML  61.67   (block, order, id, scans, precursors, peaks,
//                                                         file, retention time)
//   precursor   11301.4  8  1413.7  1.2e7  67  4.4e8  94
//                                                (mass, charge, m/z, intensity, feature ID, feature
//                                                 intensity, feature apex time)
//   peak        1201.6  1500.5                   (mass, intensity)
//   peak        2402.2  900
//   result      12  0  1  1  <problem>  -9.2  -1.5  4,17
//                                                (fills, too large, candidates, best or not, problem,
//                                                 log10 E-values of the best target and the best decoy,
//                                                 proteins explaining it as well as the best; empty for none)
//   candidate   3  41                            (protein, score)
//   best        0  0  3  NME  2  102  9  ...  1  1   (the identification; see below)
//   shift       20  20  42.010565  known  4      (first, last, mass, known or unexplained, PTM indices)
//   fragment    0  c  11  1201.6002              (peak, c or z, position, theoretical)
//   end         1  1                             (skipped, spectra)
//
// A best line holds the spectrum, precursor, protein, N-terminal form, first
// and last residue, score, log10 E-value, random matches, cut masses, specific
// units, general shifts, isotope shift, precursor mass and proteoform mass,
// then how many shift and fragment lines follow. Blocks come in order within
// the skipped lines and within the spectra, and each block of the shard is
// either skipped or searched.
//
// Floating-point numbers are written in the shortest form that reads back as
// the same value, so a merged run computes exactly what one process would.
// Text fields escape backslash, tab, line feed and carriage return as \\, \t,
// \n and \r. The q-value of a hit is not kept: the merge computes it over the
// whole run.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/search_settings.h"
#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "input/search_inputs.h"
#include "shard/input_fingerprint.h"

namespace tessaline::shard {

inline constexpr int HITS_FILE_VERSION = 6;
// The first word of every hits file, whatever its version.
inline constexpr std::string_view HITS_FILE_MAGIC = "#tessaline-hits";

// The files the shard searched. The name `spectra` on HitsFile is taken by
// the searched spectra themselves, so the three are grouped here.
struct ShardInputs {
  InputFingerprint spectra;   // the msalign file
  InputFingerprint database;  // FASTA
  InputFingerprint ptms;      // the PTM file searched, the installed common set included

  bool operator==(const ShardInputs&) const = default;
};

struct ShardSpectrum {
  std::size_t block = 0;  // 0-based index of the msalign block in its file
  search::SearchSpectrum spectrum;
  search::SpectrumResult result;  // qValue is not kept (read back as 1)
  long bestLine = 0;              // where its best line was read, 0 when none
};

struct ShardSkipped {
  std::size_t block = 0;
  search::SkippedInput skipped;
};

struct HitsFile {
  std::string toolVersion;
  // What the shard was searched with; shards merge only when theirs are the
  // same. The lists are kept as given (nTermFormsText, fixedModsText) and read
  // back so; the parsed lists are left empty for the merge to fill.
  search::SearchSettings settings;
  ShardInputs inputs;
  std::size_t firstBlock = 0, endBlock = 0;  // the shard holds blocks [firstBlock, endBlock) of the run
  std::size_t runBlocks = 0;                 // blocks in the whole msalign file
  std::vector<ShardSkipped> skipped;         // in block order
  std::vector<ShardSpectrum> spectra;        // in block order
};

// Writes the file; the caller checks the stream for a failed write.
void writeHitsFile(const HitsFile& hits, std::ostream& out);

// Reads a file writeHitsFile wrote; `path` names it in errors. Throws
// InputError, with the line at fault, for anything malformed: another format
// or version, a missing or broken line, counts that disagree with the lines
// that follow, a block outside the shard or out of order, blocks of the
// shard neither searched nor skipped, or a value no search writes: a number
// that is not finite (but a log10 E-value of -inf), a count, score or mass
// outside what a spectrum can hold (masses in (0, 200000] Da, peaks
// ascending), a detail of the msalign file its reader refuses, a control
// character in a text field, a shift outside its hit's residues, a fragment
// off its spectrum's peaks or its hit's cuts. What only the database can tell
// (residues inside the protein) is hit_checks.h's.
HitsFile readHitsFile(std::istream& in, const std::string& path);

}  // namespace tessaline::shard
