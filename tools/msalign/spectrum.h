// One spectrum of an msalign file, its values kept as the text written.
#pragma once

#include <string>
#include <vector>

namespace msalign {

struct PeakText {
  std::string mass;
  std::string intensity;
};

struct Spectrum {
  long beginLine = 0;         // line of its BEGIN IONS
  std::string id;             // ID= or, when absent, SPECTRUM_ID=
  std::string scans;          // SCANS=, empty when absent
  std::string activation;     // ACTIVATION=, empty when absent
  std::string precursorMass;  // PRECURSOR_MASS=, empty when absent
  std::vector<PeakText> peaks;
};

}  // namespace msalign
