// Reads msalign files (TopFD, FLASHDeconv): blocks from "BEGIN IONS" to
// "END IONS", each with KEY=VALUE header lines, in any order, and peak lines of
// mass, intensity and optional further columns (charge first). Blank lines and
// lines starting with '#' are skipped anywhere; line ends may be LF or CRLF.
//
// The reader throws InputError, with the line, for a file whose frame is
// broken, where no block can be trusted to be what it says: text outside a
// block, a block inside a block, a block without END IONS, a block without ID=
// or SPECTRUM_ID=, an ID given twice. Every other block is returned whatever it
// holds: no peaks, no precursor, several precursors, any activation. A fault in
// its values is noted in the block (Spectrum::fault, the first one only): a
// peak line with fewer than two columns or a mass or intensity that is not a
// number, a PRECURSOR_MASS item that is not a number, a key given twice with
// different values, a control character (a byte below 0x20, or 0x7f) in a
// value, more peak lines than the reader keeps. The caller decides what it can
// use.
#pragma once

#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "input/msalign_spectrum.h"

namespace tessaline::msalign {

// Reads one block at a time, so that a long run need not be held in memory:
//
//   std::ifstream in = openInputFile(path);
//   MsalignReader reader(in, path);
//   for (Spectrum spectrum; reader.next(spectrum);) ...
class MsalignReader {
 public:
  // A caller's own rule on header lines: it sees each KEY=VALUE line as it is
  // read, before the reader checks the value, and throws to refuse the file
  // there, so that the first fault of the file is the one reported.
  using HeaderCheck = std::function<void(const HeaderField&)>;

  // `name` is used in errors only. A block keeps at most `maxPeaks` peaks;
  // one with more peak lines is read to its end and gets a fault.
  MsalignReader(std::istream& in, const std::string& name, HeaderCheck check = nullptr,
                std::size_t maxPeaks = static_cast<std::size_t>(-1));

  // Reads the next block into `spectrum`; false at the end of the input.
  bool next(Spectrum& spectrum);

 private:
  [[noreturn]] void fail(long line, const std::string& message) const;
  void header(long line, std::string_view text, Spectrum& spectrum);
  void peak(long line, std::string_view text, Spectrum& spectrum);
  void end(Spectrum& spectrum);

  InputLines lines_;
  HeaderCheck check_;
  std::size_t maxPeaks_;
  std::map<std::string, std::size_t, std::less<>> keys_;  // this block's keys, each at its first header line
  std::map<std::string, long> idLines_;  // line of each ID read so far
};

}  // namespace tessaline::msalign
