// What the merge checks of the hits it read back before it writes anything: a
// hits file is only text, and a damaged or forged one must not make the
// tables or the report read past a protein or a spectrum.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/search_protein.h"
#include "shard/run_merge.h"

namespace tessaline::shard {

// Proteins and PTMs are named by their place in the lists the search made; a
// list of another length means another database or PTM file. The first such
// fault ("part.hits:57: spectrum scan_7 of run.msalign: the hit names protein
// 9 of 4"), or "".
std::string faultInReferences(const MergedRun& run, std::size_t proteins, std::size_t ptms);

// Whether each hit is one a search can produce: its precursor one of its
// spectrum's, its residues inside its protein, its shifts inside its
// residues, its fragments on peaks of its spectrum and on cuts of its
// residues, its numbers finite. The first fault, naming the hits file's line
// and the spectrum, or "".
// Call after faultInReferences found none.
std::string faultInHitValues(const MergedRun& run, const std::vector<search::SearchProtein>& proteins);

}  // namespace tessaline::shard
