// Reading the search's input files into what the search uses: the spectra of
// an msalign file, the known PTMs of a PTM file.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "search/search_inputs.h"
#include "search/search_spectrum.h"

namespace tessaline::search {

struct LoadedSpectra {
  std::vector<SearchSpectrum> spectra;
  std::vector<SkippedInput> skipped;
};

// Spectra without peaks, without a precursor mass, or from an activation other
// than ETD or ECD are left out (named in `skipped`). Throws InputError for a
// file that cannot be read or is broken.
LoadedSpectra loadSpectra(const std::string& path);

// The definitions of a file in the TopDownPTMs.txt format.
std::vector<PtmDefinition> readSearchPtms(const std::string& path, const Config& config);

}  // namespace tessaline::search
