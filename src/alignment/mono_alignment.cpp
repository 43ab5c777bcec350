/*
 * Prepares and runs the dynamic program over (candidate, position) nodes and leaves the best paths
 * in `tableD`. `fillTable` drives the rest: it checks the weights, counts residues, builds the
 * modification combinations, then checks each large structure against the memory budget before
 * building it. The residue counts and combinations are shared members, so both must be in place
 * before the start limits are computed from them.
 */
#include "alignment/mono_alignment.h"

#include <algorithm>
#include <new>
#include <string>

#include "alignment/alignment_error.h"
#include "alignment/alignment_fill.h"
#include "alignment/slot_score.h"
#include "common/memory_budget.h"

namespace tessaline {

// Row i holds the counts of the first i residues, so the difference of two rows gives the contents
// of the stretch between them without a rescan.
void MonoAlignment::countResidues() {
  const std::size_t n = sequence.residues.size();
  if (n == 0) throw EmptyProteinError();
  std::uint64_t bytes = 0;
  const bool counted = multiplyChecked(n + 1, sizeof(ResidueCounts), bytes);
  requireMemory(bytes, !counted, "the residue counts of a protein of " + std::to_string(n) + " residues");
  residueCounts.assign(n + 1, ResidueCounts{});
  // Set before the loop, so the copying carries the N-terminus into every row.
  residueCounts[0][N_TERM_INDEX] = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    residueCounts[i] = residueCounts[i - 1];
    ++residueCounts[i][sequence.residues[i - 1]];
  }
  // Set after the loop, so only stretches that reach the last residue contain the C-terminus.
  residueCounts[n][C_TERM_INDEX] = 1;
}

void MonoAlignment::setPtmDefinitions(const std::vector<PtmDefinition>& ptms, int maxPtmsInCombo) {
  std::uint64_t bytes = 0;
  const bool counted = combinationMemoryBound(ptms, maxPtmsInCombo, bytes);
  requireMemory(bytes, !counted,
                "the modification combinations of " + std::to_string(ptms.size()) + " PTM definitions");
  ptmSet.ptms = ptms;
  ptmSet.buildCombinations(maxPtmsInCombo);
}

// For residues A, S, S and the stretch i = 1, j = 3, row 3 minus row 1 leaves two S and the
// C-terminus, while the N-terminus cancels out. With i = 0 nothing is subtracted, as row 0 holds
// just the N-terminus and taking it off would hide it from terminal modifications.
bool MonoAlignment::combinationFits(int h, int i, int j) const {
  ResidueCounts counts = residueCounts[j];
  if (i > 0) {
    for (int k = 0; k < MAX_RESIDUE_INDICES; ++k) counts[k] -= residueCounts[i][k];
  }
  return ptmSet.combinations[h].firstSatisfiedRequirement(counts) >= 0;
}

std::vector<std::vector<std::int32_t>> MonoAlignment::combinationStartLimits(int maxSpecific) const {
  const int H = static_cast<int>(ptmSet.combinations.size());
  const int n = static_cast<int>(residueCounts.size()) - 1;
  std::vector<std::vector<std::int32_t>> limits(H, std::vector<std::int32_t>(n + 1, -1));
  // Skips the sentinels at both ends; an empty combination set runs no iteration.
  for (int h = 1; h + 1 < H; ++h) {
    // A combination costs `numPtms` specific units, so one above the limit can't be placed and its
    // row stays -1.
    if (ptmSet.combinations[h].numPtms > maxSpecific) continue;
    // A stretch that fits still fits when it grows at either end, so the last
    // fitting start only moves forward with the end.
    int start = -1;
    // `start` carries over between ends, so a combination takes a number of checks linear in n. If
    // it needs one residue found only at position 2 of 3, the limits for ends 1, 2 and 3 are -1, 1
    // and 1.
    for (int p = 1; p <= n; ++p) {
      while (start + 1 < p && combinationFits(h, start + 1, p)) ++start;
      limits[h][p] = start;
    }
  }
  return limits;
}

void MonoAlignment::fillTable(int maxGeneral, int maxSpecific, int numForms, const ProteinSequence& fileSequence,
                              const std::vector<CutCandidate>& candidates, const std::vector<PtmDefinition>& ptms) {
  std::vector<double> prefix;
  fileSequence.prefixMasses(prefix);
  const std::vector<Weight> weights = checkWeights(candidates);
  countResidues();
  setPtmDefinitions(ptms, std::min({maxSpecific, 2, maxDefinitionsPerCombination}));

  const std::uint64_t C = candidates.size();
  const std::uint64_t positions = prefix.size();
  const std::vector<PtmCombination>& combinations = ptmSet.combinations;
  // Two entries are the sentinels, so a real combination needs at least three.
  const bool hasCombinations = combinations.size() >= 3;

  std::uint64_t numNodes = 0;
  // Node indices are stored in 32 bits, with the highest value reserved for "no node".
  if (!multiplyChecked(C, positions, numNodes) || numNodes > IndexLimitError::MAX_NODES) {
    throw IndexLimitError(C, positions);
  }
  std::uint64_t indexBytes = 0;
  std::uint64_t limitBytes = 0;
  bool counted = PredecessorIndex::memoryBound(C, positions, indexBytes) &&
                 multiplyChecked(combinations.size(), positions * (sizeof(std::int32_t) + sizeof(RowPredecessor)),
                                 limitBytes);
  // An unsigned sum smaller than one of its terms has wrapped around.
  requireMemory(indexBytes + limitBytes, !counted || indexBytes + limitBytes < indexBytes,
                "the predecessor index (" + std::to_string(C) + " candidates, " + std::to_string(positions) +
                    " positions, " + std::to_string(combinations.size()) + " combinations)");

  const bool packed = usePackedSlots &&
                      AlignmentTable::packedSlotsFit(maxGeneral + 1, maxSpecific + 1, C, positions, numForms, combinations.size());
  std::uint64_t slots = 0;
  std::uint64_t tableBytes = 0;
  counted = AlignmentTable::slotCount(maxGeneral + 1, maxSpecific + 1, C, positions, numForms, slots) &&
            multiplyChecked(slots, packed ? sizeof(PackedSlot) : sizeof(WideSlot), tableBytes);
  requireMemory(tableBytes, !counted, "the alignment table (" + std::to_string(slots) + " slots)");

  FillInputs inputs;
  std::vector<double> cutMasses;
  try {
    predecessors.build(candidates, prefix, combinations);
    for (const CutCandidate& candidate : candidates) cutMasses.push_back(candidate.cutMass);
    inputs.weights = weights;
    for (const PtmCombination& combination : combinations) inputs.numPtms.push_back(combination.numPtms);
    inputs.startLimit = combinationStartLimits(maxSpecific);
    inputs.hasCombinations = hasCombinations && maxSpecific >= 1;
    // A block of combination predecessors takes at most the table's memory,
    // and never more than 32 MiB. Each block costs a walk of every node per
    // combination mass, so few large blocks are faster than many small ones:
    // with blocks of an eighth of the table (some 17 blocks an alignment) the
    // walks took a fifth of a search's instructions, and a search of 80
    // spectra of an ETD and HCD run 12 % more time than with one or two.
    inputs.sweepBlockBytes = std::min<std::uint64_t>(tableBytes, std::uint64_t{32} << 20);
    inputs.predecessors = &predecessors;
    // Levels count from 0, so a maximum of 2 needs three of them.
    tableD.allocate(maxGeneral + 1, maxSpecific + 1, static_cast<int>(C), static_cast<int>(positions), numForms,
                    packed, cutMasses, prefix);
    if (packed) {
      AlignmentFill<PackedSlot>(tableD, tableD.packed, inputs).run();
    } else {
      AlignmentFill<WideSlot>(tableD, tableD.wide, inputs).run();
    }
  } catch (const std::bad_alloc&) {
    throw MemoryShortage::allocationFailed("the alignment table");
  }
}

}  // namespace tessaline
