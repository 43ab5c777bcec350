// A known post-translational modification, as one line of "TopDownPTMs.txt" defines it.
#pragma once

#include <string>
#include <vector>

namespace tessaline {

enum class PtmRegion { ALL = 0, N_TERM = 1, C_TERM = 2, OFFSET = 3 };

struct PtmDefinition {
  std::vector<int> residues;  // residue indices it may sit on; 0 the N-terminus, 1 the C-terminus
  double delta = 0.0;         // mass shift, daltons
  int isOptional = 0;         // 1 when the kind field is "OPTIONAL"; only those take part in the search
  PtmRegion region = PtmRegion::ALL;
  int regionOffset = 0;       // -9..9 for OFFSET, 0 otherwise
  std::string name;           // unique within the file
  std::string displayName;    // shown in the form report
};

}  // namespace tessaline
