// TopFD's <stem>_ms2.feature file: for each MS/MS spectrum (Spec_ID, the ID of
// its msalign block) the MS1 feature its precursor was found in, with the
// feature's intensity (summed over its envelopes, its whole elution) and the
// time of its apex. Tab-separated with a header line; columns are found by
// name, so other columns and their order do not matter:
//
//   Spec_ID  ...  Precursor_mass  ...  Fraction_feature_ID  Fraction_feature_intensity  ...  Fraction_feature_time_apex
//   0        ...  10968.42169     ...  7                    439939816.6499999           ...  94
//
// TopFD 1.5 writes no PRECURSOR_FEATURE_ID in its msalign; this file is the
// link between a spectrum and its feature, hence its abundance.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "core/search_spectrum.h"
#include "input/search_inputs.h"

namespace tessaline::search {

struct SpectrumFeature {
  std::string spectrumId;     // Spec_ID
  double precursorMass = 0;   // Precursor_mass: which precursor, when a spectrum has several
  std::string featureId;      // Fraction_feature_ID, as written
  std::string intensity;      // Fraction_feature_intensity, as written
  std::string apexTime;       // Fraction_feature_time_apex, as written (TopFD writes seconds)
  long line = 0;
};

struct FeatureFile {
  std::vector<SpectrumFeature> rows;
  std::vector<SkippedInput> skipped;  // lines left out, each with its fault
};

// Throws InputError for an empty file or a header without one of the columns
// above; a line whose fields are missing or not numbers of their kind is left
// out, named in `skipped`.
FeatureFile readFeatureFile(std::istream& in, const std::string& name);
FeatureFile readFeatureFile(const std::string& path);

// The feature file TopFD writes beside an msalign file: "run_ms2.msalign" ->
// "run_ms2.feature" (the path with its .msalign ending replaced; a path
// without that ending gets ".feature" appended).
std::string featurePathBeside(const std::string& msalignPath);

struct FeatureLinks {
  std::size_t spectraLinked = 0;       // spectra with a feature for at least one precursor
  std::size_t spectraWithout = 0;      // spectra the file has no line for
  std::size_t linesWithoutSpectrum = 0;  // lines for a Spec_ID not among the spectra
};

// Each spectrum's precursors get the feature of the file's line for its ID
// whose Precursor_mass is closest to theirs (one line and one precursor, the
// common case, pair directly): featureId, featureIntensity, featureApexTime.
// A feature ID the msalign gave is replaced by the file's.
FeatureLinks linkFeatures(std::vector<SearchSpectrum>& spectra, const FeatureFile& file);

}  // namespace tessaline::search
