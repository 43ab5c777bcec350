// The tool's peak list of one spectrum: "#" comment lines naming where it came
// from (the msalign file, ID, SCANS, ACTIVATION), the precursor mass, then one
// "mass intensity" line per peak, in file order, each number exactly as the
// msalign file wrote it. tessaline skips the "#" lines before the precursor.
#pragma once

#include <string>

#include "input/msalign_spectrum.h"

namespace msalign {

using tessaline::msalign::Spectrum;

// The spectrum must have a precursor mass. `source` is the msalign file as
// named on the command line, "-" for standard input.
std::string peakListText(const Spectrum& spectrum, const std::string& source);

}  // namespace msalign
