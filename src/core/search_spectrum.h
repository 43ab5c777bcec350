// One spectrum as the search reads it: where it came from, its precursor mass
// and its deconvoluted fragment peaks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "spectrum/peak_list.h"

namespace tessaline::search {

struct SearchSpectrum {
  std::size_t order = 0;       // position in the run, from 0
  std::string id;              // the msalign ID (or SPECTRUM_ID)
  std::string scans;
  std::vector<double> precursorMasses;  // neutral monoisotopic, daltons; one per precursor of the block
  std::vector<Peak> peaks;     // neutral monoisotopic masses, ascending
};

}  // namespace tessaline::search
