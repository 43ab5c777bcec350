/*
 * Rebuilds one alignment from the filled table: follows back pointers from a chosen end slot to
 * the origin, then reverses the collected steps so that they run from the protein's start to its
 * end. The aligner is only read; the result goes into the caller's path, whose old steps are
 * dropped.
 */
#include "alignment/path_extraction.h"

#include <algorithm>

#include "alignment/alignment_error.h"

namespace tessaline {

float getPath(const MonoAlignment& aligner, const std::vector<CutCandidate>& candidates, AlignmentPath& path,
              int general, int specific, int formIdx, int candidate, int position) {
  const AlignmentTable& tableD = aligner.tableD;
  if (general >= tableD.numGeneral) {
    throw PathRequestError(PathRequestError::Kind::General, general, tableD.numGeneral);
  }
  if (specific >= tableD.numSpecific) {
    throw PathRequestError(PathRequestError::Kind::Specific, specific, tableD.numSpecific);
  }
  if (candidate < 0) candidate = tableD.numCandidates - 1;
  if (position < 0) position = static_cast<int>(aligner.sequence.residues.size());
  if (formIdx >= tableD.numSlots) throw PathRequestError(PathRequestError::Kind::Form, formIdx, tableD.numSlots);

  CellLocation current{general, specific, candidate, position, formIdx};
  path.score = tableD.entryAt(current).score;
  path.mass = candidates[candidate].cutMass;
  path.steps.clear();
  // The origin is candidate 0 at position 0; a back pointer left at its default of -1 ends the
  // walk too.
  while (current.candidate > 0 || current.position > 0) {
    const PathPointer entry = tableD.entryAt(current);
    PathStep step;
    step.fromCandidate = entry.from.candidate;
    step.toCandidate = current.candidate;
    step.fromPosition = entry.from.position;
    step.toPosition = current.position;
    step.shift = entry.shift;
    step.combinationIdx = entry.combinationIdx;
    // The running score at the step's end, not its gain, so the first step collected repeats
    // path.score.
    step.score = entry.score;
    path.steps.push_back(step);
    current = entry.from;
  }
  std::reverse(path.steps.begin(), path.steps.end());
  return path.score;
}

}  // namespace tessaline
