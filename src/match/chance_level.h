// What chance reaches against one spectrum read at one precursor mass.
#pragma once

#include <cstddef>
#include <vector>

#include "confidence/random_match_model.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

// The mean number of the spectrum's cut masses a random ladder explains, and
// how many cut masses it has.
struct ChanceLevel {
  double lambda = 0.0;
  std::size_t cuts = 0;
};

ChanceLevel chanceLevelOf(const std::vector<Peak>& peaks, double precursorMass, double ppm,
                          const confidence::RandomMatchModel& model);

}  // namespace tessaline::search
