// Reading the search's input files into what the search uses: the spectra of
// an msalign file, the known PTMs of a PTM file.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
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
  std::size_t blocks = 0;  // in the whole file
  std::vector<UnknownKey> unknownKeys;  // in the order first met
};

// Blocks that break a rule of searchFaultOf (msalign_checks.h), or from an
// activation other than ETD or ECD, are left out (named in `skipped`, with
// the line of the fault). Only the blocks firstBlock to endBlock - 1 of the
// file are kept (the spectra numbered from 0 among them); all are read, so a
// broken frame anywhere is found. Throws InputError for a file that cannot be
// read or whose frame is broken.
LoadedSpectra loadSpectra(const std::string& path, std::size_t firstBlock = 0,
                          std::size_t endBlock = static_cast<std::size_t>(-1));

// The definitions of a file in the TopDownPTMs.txt format.
std::vector<PtmDefinition> readSearchPtms(const std::string& path, const Config& config);

}  // namespace tessaline::search
