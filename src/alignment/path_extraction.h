// Extracting a form from the filled table: a walk back along the back pointers.
#pragma once

#include <vector>

#include "alignment/alignment_path.h"
#include "alignment/mono_alignment.h"
#include "spectrum/cut_candidate.h"

namespace tessaline {

// Extracts form formIdx of level (general, specific); candidate and position
// -1 mean the C-terminal boundary and the end of the protein. Returns the
// path's score (below 0 for an empty slot). Throws PathRequestError
// (alignment_error.h) for a level or form beyond the table.
float getPath(const MonoAlignment& aligner, const std::vector<CutCandidate>& candidates, AlignmentPath& path,
              int general, int specific, int formIdx, int candidate, int position);

}  // namespace tessaline
