#include "match/identification_build.h"

#include <cmath>
#include <cstddef>

#include "filter/spectrum_cuts.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

bool withinTolerance(const PathStep& step, const std::vector<CutCandidate>& cuts) {
  return std::fabs(step.shift) <= cuts[static_cast<std::size_t>(step.fromCandidate)].tolerance +
                                      cuts[static_cast<std::size_t>(step.toCandidate)].tolerance;
}

// The residues a shift of the step may sit on, counted as the aligner counts
// them (the termini included where the stretch reaches them).
ResidueCounts stretchCounts(const AlignedPath& aligned, const PathStep& step) {
  ResidueCounts counts = aligned.residueCounts[static_cast<std::size_t>(step.toPosition)];
  if (step.fromPosition > 0) {
    const ResidueCounts& before = aligned.residueCounts[static_cast<std::size_t>(step.fromPosition)];
    for (std::size_t k = 0; k < counts.size(); ++k) counts[k] -= before[k];
  }
  return counts;
}

// The shifts of the path, each on the residues between the two cuts that
// enclose it; returns the shift total before the later end of each step.
std::vector<double> placeShifts(const AlignedPath& aligned, Identification& id) {
  double shiftTotal = 0.0;
  std::vector<double> shiftBefore;
  for (const PathStep& step : aligned.path.steps) {
    if (step.isShift() && (step.isSpecific() || isUnexplainedShift(step, aligned.cuts))) {
      PlacedShift placed;
      placed.first = aligned.start.removed + step.fromPosition + 1;
      placed.last = aligned.start.removed + step.toPosition;
      placed.known = step.isSpecific();
      if (placed.known) {
        const PtmCombination& combination = aligned.combinations.combinations[step.combinationIdx];
        placed.ptmIndices = aligned.known.membersOn(combination, stretchCounts(aligned, step));
        placed.mass = aligned.known.massOf(placed.ptmIndices);
      } else {
        placed.mass = step.shift;
      }
      shiftTotal += placed.mass;
      id.shifts.push_back(placed);
    }
    shiftBefore.push_back(shiftTotal);
  }
  return shiftBefore;
}

// The last unexplained shift takes what the precursor leaves for it: the
// difference of two cuts carries both their errors, the precursor less.
void settleLastUnexplainedShift(const AlignedPath& aligned, std::vector<double>& shiftBefore, Identification& id) {
  PlacedShift* last = nullptr;
  for (PlacedShift& shift : id.shifts) {
    if (!shift.known) last = &shift;
  }
  if (last == nullptr) return;
  const double residual = aligned.precursorMass - id.proteoformMass;
  for (std::size_t i = 0; i < shiftBefore.size(); ++i) {
    if (aligned.path.steps[i].toPosition + aligned.start.removed >= last->first) shiftBefore[i] += residual;
  }
  last->mass += residual;
  id.proteoformMass = aligned.precursorMass;
}

// One fragment per matched cut (every step but the link into the C-terminal
// boundary), with the mass the proteoform predicts for it.
void listFragments(const AlignedPath& aligned, const std::vector<double>& shiftBefore, Identification& id) {
  const std::vector<double>& prefix = aligned.protein.prefixMasses;
  const auto removed = static_cast<std::size_t>(aligned.start.removed);
  const std::vector<PathStep>& steps = aligned.path.steps;
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    const PathStep& step = steps[i];
    const CutCandidate& cut = aligned.cuts[step.toCandidate];
    MatchedFragment fragment;
    fragment.peak = cut.peakIdx;
    fragment.ion = static_cast<Ion>(cut.typeIdx);
    fragment.position = step.toPosition;
    const double cutMass = prefix[removed + static_cast<std::size_t>(step.toPosition)] - prefix[removed] +
                           aligned.start.addedMass + shiftBefore[i];
    fragment.theoretical = fragmentMass(fragment.ion, cutMass, id.proteoformMass);
    id.fragments.push_back(fragment);
  }
}

}  // namespace

bool isUnexplainedShift(const PathStep& step, const std::vector<CutCandidate>& cuts) {
  return step.isShift() && !step.isSpecific() && !withinTolerance(step, cuts);
}

void describePath(const AlignedPath& aligned, int length, Identification& id) {
  const std::vector<double>& prefix = aligned.protein.prefixMasses;
  id.nTermForm = aligned.start.form;
  id.firstResidue = aligned.start.removed + 1;
  id.lastResidue = aligned.start.removed + length;
  std::vector<double> shiftBefore = placeShifts(aligned, id);
  double shiftTotal = shiftBefore.empty() ? 0.0 : shiftBefore.back();
  const double residueMass = prefix[static_cast<std::size_t>(id.lastResidue)] -
                             prefix[static_cast<std::size_t>(aligned.start.removed)];
  id.proteoformMass = residueMass + WATER_MASS + aligned.start.addedMass + shiftTotal;
  if (id.unexplainedShifts > 0) settleLastUnexplainedShift(aligned, shiftBefore, id);
  listFragments(aligned, shiftBefore, id);
}

}  // namespace tessaline::search
