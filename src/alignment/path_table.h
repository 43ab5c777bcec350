// A four-dimensional table of path pointer lists, [g][s][c][p], K slots a cell,
// held in one flat array.
#pragma once

#include <cstddef>
#include <vector>

#include "alignment/path_pointer.h"

namespace tessaline {

struct PathTable {
  int numGeneral = 0;  // G + 1; 0 until the table is allocated
  int numSpecific = 0;
  int numCandidates = 0;
  int numPositions = 0;
  int numSlots = 0;
  std::vector<PathPointer> pointers;

  void allocate(int general, int specific, int candidates, int positions, int slots) {
    numGeneral = general;
    numSpecific = specific;
    numCandidates = candidates;
    numPositions = positions;
    numSlots = slots;
    pointers.assign(static_cast<std::size_t>(general) * specific * candidates * positions * slots, PathPointer{});
  }
  std::size_t cellStart(int g, int s, int c, int p) const {
    return ((((static_cast<std::size_t>(g) * numSpecific + s) * numCandidates + c) * numPositions + p) * numSlots);
  }
  PathPointerList cell(int g, int s, int c, int p) {
    return {&pointers[cellStart(g, s, c, p)], numSlots};
  }
  const PathPointer* cellSlots(int g, int s, int c, int p) const { return &pointers[cellStart(g, s, c, p)]; }
  const PathPointer& at(const CellLocation& where) const {
    return pointers[cellStart(where.general, where.specific, where.candidate, where.position) + where.formIdx];
  }
};

}  // namespace tessaline
