// The spectral alignment: a dynamic program over (candidate, position) nodes
// that keeps, for every number of general shifts and specific units, the best
// K distinct paths into every node.
#pragma once

#include <vector>

#include "alignment/alignment_table.h"
#include "alignment/predecessor_index.h"
#include "alignment/ptm_combination.h"
#include "sequence/protein_sequence.h"
#include "spectrum/cut_candidate.h"

namespace tessaline {

struct MonoAlignment {
  ProteinSequence sequence;  // the aligner's own copy of the protein
  PtmCombinationSet ptmSet;
  AlignmentTable tableD;  // best paths into each node; table M lives only during the fill
  std::vector<ResidueCounts> residueCounts;
  PredecessorIndex predecessors;
  // Eight-byte slots where the case allows them; off makes every fill use the
  // sixteen-byte slots of large cases (both must give the same results).
  bool usePackedSlots = true;
  // The most definitions one combination holds (the fill also bounds it by
  // maxSpecific and by two); one leaves the singles only.
  int maxDefinitionsPerCombination = 2;

  // Throws std::invalid_argument when the candidates break the score model
  // (slot_score.h); EmptyProteinError, IndexLimitError (alignment_error.h) or
  // MemoryShortage (common/memory_budget.h) when the case cannot be aligned.
  void fillTable(int maxGeneral, int maxSpecific, int numForms, const ProteinSequence& fileSequence,
                 const std::vector<CutCandidate>& candidates, const std::vector<PtmDefinition>& ptms);

  void setPtmDefinitions(const std::vector<PtmDefinition>& ptms, int maxPtmsInCombo);
  // Throws EmptyProteinError for a sequence without residues.
  void countResidues();
  // Whether combination h may sit on residues i+1..j.
  bool combinationFits(int h, int i, int j) const;
  // For every combination h and position p, the last start i < p such that h
  // fits on residues i+1..p, or -1 (fitting only grows with the stretch).
  std::vector<std::vector<std::int32_t>> combinationStartLimits(int maxSpecific) const;
};

}  // namespace tessaline
