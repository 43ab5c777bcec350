// The MS1 features of a run's spectra: the feature file given with
// --features, or the one TopFD writes beside the msalign file, linked to the
// spectra before the search so that the tables and the hits carry each
// spectrum's feature, its intensity and its apex time.
#pragma once

#include <string>
#include <vector>

#include "core/search_spectrum.h"
#include "input/feature_file.h"

namespace tessaline::search {

struct RunFeatures {
  std::string path;    // the file read; empty when none was
  FeatureLinks links;
  std::string error;   // the message that ends the run; empty when it goes on
  std::vector<std::string> warnings;
};

// `given`: the --features file, which must read; empty: the file beside the
// spectra when there is one, read past with a warning when it is not a
// feature file. `none` (--no-features): no file at all.
RunFeatures attachFeatures(const std::string& given, bool none, const std::string& spectraPath,
                           std::vector<SearchSpectrum>& spectra);

// "18 of 20 spectra linked to an MS1 feature (run_ms2.feature)".
std::string featureSummary(const RunFeatures& features, std::size_t spectra);

}  // namespace tessaline::search
