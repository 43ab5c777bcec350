// The proteins worth aligning against one spectrum, ranked.
//
// Two cheap signals pick a shortlist: the fragment index's prefix and suffix
// ladders (proteoforms whose N- or C-terminal part is intact), and sequence
// tags, which hit a protein wherever its shifts and truncations lie. Each
// shortlisted protein is then scored by the cut masses a path along a few of
// its diagonals explains (diagonal_score.h): those of its N-terminal forms,
// of its C-terminus, of either moved by one known PTM, and those its tags lie
// on. The score separates the true protein from chance far better than either
// signal alone, so that only the best candidate, and those close to it, need
// the alignment.
//
// Targets and decoys are ranked apart, each side with the same shortlist and
// the same number of candidates kept, so that what the filter lets through
// is the same for a decoy as for a target: a tie between them or a crowded
// shortlist favours neither (database order, which puts every target before
// every decoy, only breaks ties within a side).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chem/ptm_definition.h"
#include "core/n_term_form.h"
#include "core/search_protein.h"
#include "filter/fragment_index.h"
#include "filter/sequence_tags.h"
#include "spectrum/peak_list.h"

namespace tessaline::search {

struct CandidateRanking {
  // Up to `keep` targets and `keep` decoys, best first (ties: database order).
  std::vector<FilterHit> candidates;
  // What chance reaches on each side (index: SearchProtein::decoy): the
  // score of its tenth best protein, 0 when there are fewer. Repeated
  // sequences are merged before the search, so no two proteins share a
  // sequence.
  std::array<std::uint32_t, 2> noise{};
};

// The `keep` best hits of the targets and the `keep` best of the decoys,
// merged best first (ties: database order).
std::vector<FilterHit> bestOfEachSide(std::vector<FilterHit> hits, std::size_t keep,
                                      const std::vector<SearchProtein>& proteins);

class CandidateFilter {
 public:
  // ptms: the known PTMs the alignment places.
  CandidateFilter(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                  const std::vector<NTermForm>& forms, const std::vector<PtmDefinition>& ptms, double ppm);

  // precursorMass: neutral, isotope error already taken off; keep: per side.
  CandidateRanking rank(const std::vector<Peak>& peaks, std::span<const Ion> ions, double precursorMass,
                        std::size_t keep, FilterScratch& scratch) const;

 private:
  void diagonalsOf(const SearchProtein& protein, double residueMass, std::vector<double>& offsets) const;
  void tagClusters(const std::vector<CutCandidate>& cuts, FilterScratch& scratch) const;

  const std::vector<SearchProtein>& proteins_;
  const FragmentIndex& index_;
  std::vector<NTermForm> forms_;
  std::vector<double> ptmMasses_;  // distinct
  double ppm_;
};

}  // namespace tessaline::search
