// Reading the spectra of an msalign file into what the search uses.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/search_spectrum.h"
#include "input/search_inputs.h"

namespace tessaline::search {

// A key the reader does not know, read past: where it was first seen, and in
// how many blocks.
struct UnknownKey {
  std::string key;
  long line = 0;
  std::size_t blocks = 0;
};

struct LoadedSpectra {
  std::vector<SearchSpectrum> spectra;
  std::vector<SkippedInput> skipped;
  std::vector<std::size_t> spectrumBlocks;  // each spectrum's block (BEGIN IONS .. END IONS) in the file, from 0
  std::vector<std::size_t> skippedBlocks;
  std::size_t blocks = 0;               // in the whole file
  std::size_t usableBlocks = 0;         // in the whole file, those not left out
  std::vector<UnknownKey> unknownKeys;  // in the order first met
};

// Blocks that break a rule of searchFaultOf (msalign_checks.h) are left out
// (named in `skipped`, with the line of the fault). Each spectrum is read as
// fragmented by `activation`, or when none is given by its block's
// ACTIVATION: a block without one, or with one the search does not know, is
// left out too. Only the blocks firstBlock to endBlock - 1 of the
// file are kept (the spectra numbered from 0 among them); all are read, so a
// broken frame anywhere is found, and the blocks that are not left out are
// counted over the whole file. Throws InputError for a file that cannot be
// read or whose frame is broken.
LoadedSpectra loadSpectra(const std::string& path, std::optional<Activation> activation, std::size_t firstBlock = 0,
                          std::size_t endBlock = static_cast<std::size_t>(-1));

}  // namespace tessaline::search
