// The proteoforms of a run: identifications (target hits at or under the
// FDR cut-off) grouped when they are one proteoform, most significant first.
#pragma once

#include <cstddef>
#include <vector>

#include "core/identification.h"
#include "core/search_protein.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

// Whether two identifications are one proteoform: the same protein, first and
// last residue and N-terminal form, masses within the tolerance, and shifts of
// the same kinds (the same known PTMs) in the same order, each on a range of
// residues that overlaps its counterpart's.
bool sameProteoform(const Identification& a, const Identification& b, double ppm);

struct ProteoformGroup {
  std::size_t best = 0;              // index into the results: the group's most significant identification
  std::vector<std::size_t> members;  // indices into the results, ascending
};

// Identifications from the most significant on; each joins the first group
// whose best identification is the same proteoform.
std::vector<ProteoformGroup> groupProteoforms(const std::vector<SpectrumResult>& results,
                                              const std::vector<SearchProtein>& proteins, double fdr, double ppm);

}  // namespace tessaline::search
