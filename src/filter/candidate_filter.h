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
#pragma once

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
  std::vector<FilterHit> candidates;  // best first (ties: database order)
  // What chance reaches: the score of the tenth best protein, 0 when there
  // are fewer. Repeated sequences are merged before the search, so no two
  // proteins share a sequence.
  std::uint32_t noise = 0;
};

class CandidateFilter {
 public:
  // ptms: the known PTMs the alignment places.
  CandidateFilter(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                  const std::vector<NTermForm>& forms, const std::vector<PtmDefinition>& ptms, double ppm);

  // precursorMass: neutral, isotope error already taken off.
  CandidateRanking rank(const std::vector<Peak>& peaks, double precursorMass, std::size_t keep,
                        FilterScratch& scratch) const;

 private:
  void diagonalsOf(const SearchProtein& protein, double residueMass, std::vector<double>& offsets) const;
  void tagClusters(const std::vector<CutCandidate>& cuts, FilterScratch& scratch) const;

  const std::vector<SearchProtein>& proteins_;
  const FragmentIndex& index_;
  std::vector<NTermForm> forms_;
  std::vector<double> ptmMasses_;  // distinct
  double ppm_;
  TagIndex tags_;
};

}  // namespace tessaline::search
