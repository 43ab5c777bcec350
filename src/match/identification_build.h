// The identification one alignment path describes: which residues the
// proteoform spans, where its shifts sit and what they weigh, and the
// fragment each matched cut stands for.
#pragma once

#include <vector>

#include "alignment/alignment_path.h"
#include "alignment/ptm_combination.h"
#include "core/identification.h"
#include "core/search_protein.h"
#include "match/known_ptms.h"
#include "match/proteoform_start.h"
#include "spectrum/cut_candidate.h"

namespace tessaline::search {

// The aligned proteoform: its start, the cuts it was aligned with (in the
// frame of the residues after the start), and the path chosen.
struct AlignedPath {
  const SearchProtein& protein;
  ProteoformStart start;
  const std::vector<CutCandidate>& cuts;
  const PtmCombinationSet& combinations;  // of the known PTMs' classes
  const KnownPtms& known;
  const std::vector<ResidueCounts>& residueCounts;  // the aligner's, of the residues after the start
  const AlignmentPath& path;
  double precursorMass = 0.0;  // corrected for the isotope shift
};

// An unexplained shift no larger than the tolerances of the two cuts it joins
// is no evidence of a modification: it is a zero shift whose link the
// predecessor index did not keep (it links each node to one node of its
// diagonal only). It is neither counted nor reported.
bool isUnexplainedShift(const PathStep& step, const std::vector<CutCandidate>& cuts);

// Fills the residues, shifts, masses and fragments of `id` from the path; the
// proteoform ends `length` residues after its start.
void describePath(const AlignedPath& aligned, int length, Identification& id);

}  // namespace tessaline::search
