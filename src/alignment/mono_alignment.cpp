#include "alignment/mono_alignment.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <string>

#include "common/fatal_stop.h"
#include "common/memory_budget.h"

namespace tessaline {
namespace {

const CellLocation ORIGIN{0, 0, 0, 0, 0};

// Stops the run with a clear message when a structure would not fit in memory.
void requireTableMemory(int numGeneral, int numSpecific, std::size_t numCandidates, std::size_t numPositions,
                        int numSlots) {
  std::uint64_t cells = 0;
  std::uint64_t slots = 0;
  std::uint64_t bytes = 0;
  const bool counted = multiplyChecked(static_cast<std::uint64_t>(numGeneral) * numSpecific, numCandidates, cells) &&
                       multiplyChecked(cells, numPositions, cells) && multiplyChecked(cells, numSlots, slots) &&
                       multiplyChecked(slots, 2 * sizeof(PathPointer), bytes);
  requireMemory(bytes, !counted, "the alignment tables (" + std::to_string(slots) + " slots in each of two tables)");
}

}  // namespace

void MonoAlignment::countResidues() {
  const std::size_t n = sequence.residues.size();
  if (n == 0) {
    std::cout << "Error: no sequence set for MonoAlignment!" << std::endl;
    pauseAndExit(1);
  }
  std::uint64_t bytes = 0;
  const bool counted = multiplyChecked(n + 1, sizeof(ResidueCounts), bytes);
  requireMemory(bytes, !counted, "the residue counts of a protein of " + std::to_string(n) + " residues");
  residueCounts.assign(n + 1, ResidueCounts{});
  residueCounts[0][N_TERM_INDEX] = 1;
  for (std::size_t i = 1; i <= n; ++i) {
    residueCounts[i] = residueCounts[i - 1];
    ++residueCounts[i][sequence.residues[i - 1]];
  }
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

bool MonoAlignment::combinationFits(int h, int i, int j) const {
  ResidueCounts counts = residueCounts[j];
  if (i > 0) {
    for (int k = 0; k < NUM_RESIDUE_INDICES; ++k) counts[k] -= residueCounts[i][k];
  }
  return ptmSet.combinations[h].firstSatisfiedRequirement(counts) >= 0;
}

bool MonoAlignment::passesThrough(const CellLocation& pointer, const CellLocation& target) const {
  if (pointer == target) return true;
  CellLocation walk = tableD.at(pointer).from;
  while (walk.candidate > target.candidate) walk = tableD.at(walk).from;
  return walk == target;
}

void MonoAlignment::fillTable(int maxGeneral, int maxSpecific, int numForms, const ProteinSequence& fileSequence,
                              const std::vector<CutCandidate>& candidates, const std::vector<PtmDefinition>& ptms) {
  std::vector<double> prefix;
  fileSequence.prefixMasses(prefix);
  countResidues();
  setPtmDefinitions(ptms, std::min(maxSpecific, 2));

  const int C = static_cast<int>(candidates.size());
  const int n = static_cast<int>(sequence.residues.size());
  const int K = numForms;
  const std::vector<PtmCombination>& combinations = ptmSet.combinations;
  const int H = static_cast<int>(combinations.size());

  std::uint64_t indexBytes = 0;
  const bool counted = predecessorMemoryBound(candidates.size(), prefix.size(), combinations.size(), indexBytes);
  requireMemory(indexBytes, !counted,
                "the predecessor index (" + std::to_string(C) + " candidates, " + std::to_string(n + 1) +
                    " positions, " + std::to_string(H) + " combinations)");
  requireTableMemory(maxGeneral + 1, maxSpecific + 1, candidates.size(), prefix.size(), K);
  try {
    predecessors.build(candidates, prefix, combinations);
    tableD.allocate(maxGeneral + 1, maxSpecific + 1, C, n + 1, K);
    tableM.allocate(maxGeneral + 1, maxSpecific + 1, C, n + 1, K);
  } catch (const std::bad_alloc&) {
    stopOutOfMemory("the alignment tables");
  }

  tableD.cell(0, 0, 0, 0).slots[0].score = 0.0f;
  auto setBorder = [this](int c, int p) {
    PathPointer& border = tableM.cell(0, 0, c, p).slots[0];
    border.score = 0.0f;
    border.from = ORIGIN;
  };
  // Sources for a general shift that starts at the N-terminus.
  setBorder(0, 0);
  for (int c = 1; c < C; ++c) setBorder(c, 0);
  for (int p = 1; p <= n; ++p) setBorder(0, p);

  auto overlap = [this](const CellLocation& pointer, const CellLocation& target) {
    return passesThrough(pointer, target);
  };
  auto shiftBetween = [&](int c, int p, int fromC, int fromP) {
    return (candidates[c].cutMass - candidates[fromC].cutMass) - (prefix[p] - prefix[fromP]);
  };

  for (int g = 0; g <= maxGeneral; ++g) {
    for (int s = 0; s <= maxSpecific; ++s) {
      for (int c = 1; c < C; ++c) {
        for (int p = 1; p <= n; ++p) {
          PathPointerList cell = tableD.cell(g, s, c, p);

          const NodeRef zero = predecessors.zeroShift(c, p);
          if (zero.exists()) {
            const PathPointer* source = tableD.cellSlots(g, s, zero.candidateIdx, zero.position);
            for (int r = 0; r < K && source[r].isValid(); ++r) {
              PathPointer entry;
              entry.score = source[r].score;
              entry.from = {g, s, zero.candidateIdx, zero.position, r};
              entry.shift = 0.0;
              cell.offer(entry, overlap);
            }
          }

          if (s >= 1) {
            for (int h = 1; h + 1 < H; ++h) {
              const int units = combinations[h].numPtms;
              if (units > s) continue;
              const NodeRef pred = predecessors.combination(c, p, h);
              if (!pred.exists() || !combinationFits(h, pred.position, p)) continue;
              const PathPointer* source = tableD.cellSlots(g, s - units, pred.candidateIdx, pred.position);
              for (int r = 0; r < K && source[r].isValid(); ++r) {
                PathPointer entry;
                entry.score = source[r].score;
                entry.from = {g, s - units, pred.candidateIdx, pred.position, r};
                entry.combinationIdx = h;
                entry.shift = shiftBetween(c, p, pred.candidateIdx, pred.position);
                cell.offer(entry, overlap);
              }
            }
          }

          if (g >= 1) {
            const PathPointer* source = tableM.cellSlots(g - 1, s, c - 1, p - 1);
            for (int r = 0; r < K && source[r].isValid(); ++r) {
              PathPointer entry;
              entry.score = source[r].score;
              entry.from = source[r].from;
              entry.shift = shiftBetween(c, p, entry.from.candidate, entry.from.position);
              cell.offer(entry, overlap);
            }
          }

          cell.sortByScore();
          for (int r = 0; r < K; ++r) {
            if (cell.slots[r].isValid()) cell.slots[r].score += candidates[c].weight;
          }

          PathPointerList sources = tableM.cell(g, s, c, p);
          sources.clear();
          for (int r = 0; r < K; ++r) {
            if (!cell.slots[r].isValid()) continue;
            PathPointer source;
            source.score = cell.slots[r].score;
            source.from = {g, s, c, p, r};
            sources.offer(source, overlap);
          }
          for (const PathPointerList& earlier : {tableM.cell(g, s, c - 1, p), tableM.cell(g, s, c, p - 1)}) {
            for (int r = 0; r < K; ++r) {
              if (earlier.slots[r].isValid()) sources.offer(earlier.slots[r], overlap);
            }
          }
          sources.sortByScore();
        }
      }
    }
  }
}

}  // namespace tessaline
