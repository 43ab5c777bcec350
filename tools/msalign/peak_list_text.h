// The tool's peak list of one spectrum: the precursor mass on the first line,
// then one "mass intensity" line per peak, in file order, each number exactly
// as the msalign file wrote it.
#pragma once

#include <string>

#include "spectrum.h"

namespace msalign {

// The spectrum must have a precursor mass.
std::string peakListText(const Spectrum& spectrum);

}  // namespace msalign
