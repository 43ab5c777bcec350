// One spectrum as the search reads it: where it came from, its precursors and
// its deconvoluted fragment peaks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/ion_types.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// What real spectra can hold; a block of an msalign file beyond these is left
// out with a warning. Masses are neutral, in daltons, in (0, MAX_MASS].
inline constexpr double MAX_MASS = 200'000.0;
inline constexpr std::size_t MAX_PEAKS = 20'000;
inline constexpr std::size_t MAX_PRECURSORS = 50;

// What the msalign file says of one precursor besides its mass, as written
// (each checked to be a number of its kind), empty when not given: carried
// into the tables for the steps after the search.
struct PrecursorDetails {
  std::string charge;     // PRECURSOR_CHARGE
  std::string mz;         // PRECURSOR_MZ
  std::string intensity;  // PRECURSOR_INTENSITY: its MS1 peak
  std::string featureId;  // PRECURSOR_FEATURE_ID, or the feature file's Fraction_feature_ID
  // From the feature file (TopFD's _ms2.feature) alone: the feature's
  // intensity and the time of its apex, seconds.
  std::string featureIntensity;
  std::string featureApexTime;

  bool operator==(const PrecursorDetails&) const = default;
};

struct SearchSpectrum {
  std::size_t order = 0;       // position in the run, from 0
  std::string id;              // the msalign ID (or SPECTRUM_ID)
  std::string scans;
  std::vector<double> precursorMasses;  // neutral monoisotopic, daltons; one per precursor of the block
  std::vector<Peak> peaks;     // neutral monoisotopic masses, ascending, each mass once
  std::string file;            // FILE_NAME, or the msalign file's own name
  std::string retentionTime;   // RETENTION_TIME as written (TopFD 1.5 writes seconds, 1.8 minutes)
  std::vector<PrecursorDetails> precursorDetails;  // one per precursor, beside its mass (or none)
  Activation activation = Activation::ETD;  // its ACTIVATION, or the one the search was told to read
};

}  // namespace tessaline::search
