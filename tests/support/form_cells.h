// The cells of one form in a filled table D, read by following the back
// pointers from the form's C-terminal end to the origin, as getPath
// (alignment/path_extraction.h) walks them. An extracted path keeps only the
// candidates and positions of its steps; the level (general shifts, specific
// units) and slot at each end are read here, so that the fill tests can
// compare forms cell by cell.
#pragma once

#include <vector>

#include "alignment/mono_alignment.h"
#include "alignment/path_pointer.h"

namespace tessaline::testing {

// From the C-terminal end back to the origin, both included; empty when the
// slot is.
inline std::vector<CellLocation> formCells(const MonoAlignment& aligner, int general, int specific, int formIdx) {
  const AlignmentTable& table = aligner.tableD;
  std::vector<CellLocation> cells;
  CellLocation at{general, specific, table.numCandidates - 1, static_cast<int>(aligner.sequence.residues.size()),
                  formIdx};
  if (!table.entryAt(at).isValid()) return cells;
  cells.push_back(at);
  while (at.candidate > 0 || at.position > 0) {
    at = table.entryAt(at).from;
    cells.push_back(at);
  }
  return cells;
}

}  // namespace tessaline::testing
