// The report of one protein form: its mass shifts, its matched peaks and, when
// no shift is general, the protein mass it predicts.
#pragma once

#include <ostream>
#include <vector>

#include "alignment/alignment_path.h"
#include "alignment/ptm_combination.h"
#include "sequence/protein_sequence.h"
#include "spectrum/cut_candidate.h"
#include "spectrum/fragmentation_model.h"
#include "spectrum/peak_list.h"

namespace tessaline {

void printForm(const AlignmentPath& path, const std::vector<CutCandidate>& candidates,
               const ProteinSequence& fileSequence, const PeakList& peakList, const FragmentationModel& model,
               const PtmCombinationSet& ptmSet, std::ostream& out);

}  // namespace tessaline
