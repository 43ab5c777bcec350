// What the aligner of a search is allowed: how many shifts of each kind, the
// fragment tolerance, the N-terminal forms, and the limits that keep one
// candidate cheap.
#pragma once

#include <cstdint>
#include <vector>

#include "core/n_term_form.h"

namespace tessaline::search {

struct MatchSettings {
  int maxSpecific = 2;
  int maxGeneral = 1;
  double ppm = 10.0;
  std::vector<NTermForm> forms;
  // The largest mass an unexplained shift may have (either sign): it bounds
  // where a proteoform of the precursor's mass can end.
  double maxShiftMass = 500.0;
  // Larger alignment tables are not filled (the candidate is left out).
  std::uint64_t maxTableBytes = std::uint64_t{512} << 20;
};

}  // namespace tessaline::search
