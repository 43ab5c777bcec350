// Which isotope of the precursor the instrument reported.
#pragma once

#include <span>
#include <vector>

#include "core/ion_types.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// How many isotopes (1.00335 Da) heavier than the true mass the reported
// precursor is, (reported - true) / 1.00335: -1, 0, 1 or 2 (deconvolution
// picks a neighbouring peak of the envelope, most often a heavier one), from
// a prefix and a suffix reading of one cut (c and z, b and y) that agree only
// at the right mass. 0 unless another shift is clearly better.
int isotopeShiftOf(const std::vector<Peak>& peaks, std::span<const Ion> ions, double precursorMass, double ppm);

}  // namespace tessaline::search
