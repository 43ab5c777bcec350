// The msalign reader of the search, read block by block from memory, and the
// same bytes as a file through loadSpectra, which keeps a range of blocks and
// leaves out those the search cannot use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "harness.h"
#include "input/input_loading.h"
#include "input/msalign_reader.h"

namespace {

using tessaline::fuzz::check;

// Both members can be filled at once: blocks read before the error are kept.
struct Reading {
  std::vector<tessaline::msalign::Spectrum> blocks;
  std::string error;  // the message that stopped the reading, empty when none
};

// The caller passes the path of the scratch file as `name`, so that error messages naming their
// source match those of loadSpectra.
Reading readBlocks(const std::string& bytes, const std::string& name) {
  Reading reading;
  std::istringstream in(bytes);
  try {
    tessaline::msalign::MsalignReader reader(in, name);
    // One block object is filled again and again and copied into the list. When next throws, the
    // unfinished block is not added.
    for (tessaline::msalign::Spectrum block; reader.next(block);) reading.blocks.push_back(block);
  } catch (const tessaline::InputError& error) {
    reading.error = error.what();
  }
  return reading;
}

void checkBlocks(const std::vector<tessaline::msalign::Spectrum>& blocks) {
  std::set<std::string> ids;
  long previousLine = 0;
  for (const tessaline::msalign::Spectrum& block : blocks) {
    // insert gives false in `second` for an ID already seen, so a duplicate fails as an empty ID
    // does.
    check(!block.id.empty() && ids.insert(block.id).second, "every block has an ID of its own");
    check(block.beginLine > previousLine, "blocks in the order of the file");
    previousLine = block.beginLine;
    // Fewer is allowed: a peak line need not yield a peak.
    check(block.peaks.size() <= block.peakLines, "no more peaks than peak lines");
    for (const auto& peak : block.peaks) check(!peak.massText.empty() && !peak.intensityText.empty(), "peak texts");
  }
}

// The range is half-open, from `first` up to but without `end`, and `blocks` is the count that the
// block by block reading found.
void checkLoaded(const tessaline::search::LoadedSpectra& loaded, std::size_t blocks, std::size_t first,
                 std::size_t end) {
  check(loaded.blocks == blocks, "loadSpectra counts every block");
  // With 5 blocks, first 2 and end 6, min(6, 5) - 2 = 3 blocks are kept. The test of `first` comes
  // before the subtraction because the numbers are unsigned: 1 block and first 2 would wrap to a
  // huge count instead of giving 0.
  const std::size_t kept = first < blocks ? std::min(end, blocks) - first : 0;
  check(loaded.spectra.size() + loaded.skipped.size() == kept, "each block of the range searched or skipped");
  check(loaded.spectra.size() == loaded.spectrumBlocks.size() && loaded.skipped.size() == loaded.skippedBlocks.size(),
        "one block index per spectrum and per skipped block");
  for (std::size_t i = 0; i < loaded.spectra.size(); ++i) {
    const auto& spectrum = loaded.spectra[i];
    // The order counts searched spectra, not blocks, so a skipped block leaves no hole in it;
    // spectrumBlocks runs parallel to the spectra and holds the block index.
    check(spectrum.order == i, "spectra numbered in order");
    check(!spectrum.precursorMasses.empty() && spectrum.precursorMasses.size() <= tessaline::search::MAX_PRECURSORS,
          "a searched spectrum has a precursor, and not too many");
    check(spectrum.precursorDetails.size() == spectrum.precursorMasses.size(), "details of each precursor");
    for (const double mass : spectrum.precursorMasses)
      check(mass > 0.0 && mass <= tessaline::search::MAX_MASS, "precursor masses in range");
    check(!spectrum.peaks.empty() && spectrum.peaks.size() <= tessaline::search::MAX_PEAKS, "peaks, not too many");
    for (std::size_t k = 0; k < spectrum.peaks.size(); ++k) {
      const auto& peak = spectrum.peaks[k];
      // A NaN fails each of these comparisons, so no separate test for it is needed.
      check(peak.mass > 0.0 && peak.mass <= tessaline::search::MAX_MASS && peak.intensity >= 0.0,
            "peak masses and intensities in range");
      // Strictly ascending, so two peaks of equal mass in one spectrum fail.
      check(k == 0 || spectrum.peaks[k - 1].mass < peak.mass, "peaks ascend, each mass once");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(tessaline::fuzz::asText(data, size));
  const std::string path = tessaline::fuzz::writeScratchFile("run.msalign", bytes);
  const Reading reading = readBlocks(bytes, path);
  // Done even when the reading ended in an error: the blocks before it must be sound as well.
  checkBlocks(reading.blocks);

  // A range of blocks chosen by the size, so that the corpus tries several.
  const std::size_t first = size % 3;
  // A range of 1 to 4 blocks starting at block 0, 1 or 2. Size 10 gives first 1 and end 1 + 1 + 2
  // = 4, so blocks 1, 2 and 3.
  const std::size_t end = first + 1 + size % 4;
  try {
    const tessaline::search::LoadedSpectra loaded = tessaline::search::loadSpectra(path, std::nullopt, first, end);
    // The error may lie in a block past `end`, so loadSpectra has to read the whole file and
    // report it even when the range itself is good.
    check(reading.error.empty(), "the file reads as the stream does");
    checkLoaded(loaded, reading.blocks.size(), first, end);
  } catch (const tessaline::InputError& error) {
    check(reading.error == error.what(), "the file fails as the stream does");
  }
  return 0;
}
