// What chance reaches against one spectrum read at one precursor mass.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "confidence/random_match_model.h"
#include "core/ion_types.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// The mean number of the spectrum's cut masses a random ladder explains, how
// many cut masses it has, and how much of it is fragment ladders.
struct ChanceLevel {
  double lambda = 0.0;
  std::size_t cuts = 0;
  double ladders = 0.0;
};

ChanceLevel chanceLevelOf(const std::vector<Peak>& peaks, std::span<const Ion> ions, double precursorMass, double ppm,
                          const confidence::RandomMatchModel& model);

}  // namespace tessaline::search
