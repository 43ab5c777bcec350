// Every block of an msalign text or file at once, for tests; the search reads
// block by block with MsalignReader.
#pragma once

#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "input/msalign_reader.h"

namespace tessaline::testing {

inline std::vector<msalign::Spectrum> readMsalign(std::istream& in, const std::string& name) {
  msalign::MsalignReader reader(in, name);
  std::vector<msalign::Spectrum> spectra;
  for (msalign::Spectrum spectrum; reader.next(spectrum);) spectra.push_back(std::move(spectrum));
  return spectra;
}

// A path that cannot be read throws InputError.
inline std::vector<msalign::Spectrum> readMsalignFile(const std::string& path) {
  std::ifstream in = openInputFile(path);
  return readMsalign(in, path);
}

}  // namespace tessaline::testing
