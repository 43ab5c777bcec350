// The proteoforms of a run: identifications (target hits that pass the
// cut-off) grouped when they are one proteoform, most significant first; and
// the proteoform-level q-values, from the competition of every target and
// decoy proteoform by the best hit of each.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "confidence/identified.h"
#include "core/identification.h"
#include "core/search_protein.h"
#include "core/spectrum_result.h"

namespace tessaline::search {

// A site this probable is the site.
inline constexpr double SURE_SITE = 0.9;

// Whether two identifications are one proteoform: the same protein, first and
// last residue and N-terminal form, masses within the tolerance, and shifts of
// the same kinds (the same known PTMs) in the same order, each on a range of
// residues that overlaps its counterpart's; and no modification that both
// place on a residue with a probability of at least SURE_SITE placed on
// other residues.
bool sameProteoform(const Identification& a, const Identification& b, double ppm);

struct ProteoformGroup {
  std::size_t best = 0;              // index into the results: the group's most significant identification
  std::vector<std::size_t> members;  // indices into the results, ascending
};

// The best hits that `keep` takes, from the most significant on (the earlier
// spectrum first on a tie); each joins the first group whose best hit is the
// same proteoform.
std::vector<ProteoformGroup> groupHits(const std::vector<SpectrumResult>& results,
                                       const std::function<bool(const SpectrumResult&)>& keep, double ppm);

// The identifications grouped.
std::vector<ProteoformGroup> groupProteoforms(const std::vector<SpectrumResult>& results,
                                              const std::vector<SearchProtein>& proteins, const CutOff& cutOff,
                                              double ppm);

// One q-value per result: every best hit, target or decoy, grouped; each group
// ranked by its best hit's E-value in the competition of confidence/q_values.h
// (the larger of (decoys + 1) / targets and the E-value bound over the
// spectra with a hit, made monotone), and each hit given its group's q-value;
// 1 for a spectrum without a hit.
std::vector<double> proteoformQValues(const std::vector<SpectrumResult>& results,
                                      const std::vector<SearchProtein>& proteins, double ppm);

}  // namespace tessaline::search
