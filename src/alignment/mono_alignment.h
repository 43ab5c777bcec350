// The spectral alignment: a dynamic program over (candidate, position) nodes
// that keeps, for every number of general shifts and specific units, the best
// K distinct paths into every node.
#pragma once

#include <ostream>
#include <vector>

#include "alignment/path_table.h"
#include "alignment/predecessor_index.h"
#include "alignment/ptm_combination.h"
#include "sequence/protein_sequence.h"
#include "spectrum/cut_candidate.h"

namespace tessaline {

struct AlignmentPath;

struct MonoAlignment {
  ProteinSequence sequence;  // the aligner's own copy of the protein
  PtmCombinationSet ptmSet;
  PathTable tableD;  // best paths into each node
  PathTable tableM;  // best general-shift sources at or before each node
  std::vector<ResidueCounts> residueCounts;
  PredecessorIndex predecessors;

  void fillTable(int maxGeneral, int maxSpecific, int numForms, const ProteinSequence& fileSequence,
                 const std::vector<CutCandidate>& candidates, const std::vector<PtmDefinition>& ptms);

  void setPtmDefinitions(const std::vector<PtmDefinition>& ptms, int maxPtmsInCombo);
  void countResidues();
  // Whether combination h may sit on residues i+1..j.
  bool combinationFits(int h, int i, int j) const;
  // Whether the path ending at pointer (a table D location) contains target.
  bool passesThrough(const CellLocation& pointer, const CellLocation& target) const;

  // Extracts one form; candidate and position -1 mean the C-terminal boundary
  // and the end of the protein. Returns the path's score.
  float getPath(const std::vector<CutCandidate>& candidates, AlignmentPath& path, int general, int specific,
                int formIdx, int candidate, int position) const;

  // The best score of every number of specific units and general shifts.
  void printBestScores() const;
};

}  // namespace tessaline
