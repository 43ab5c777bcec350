// The known PTMs as the aligner places them. Definitions of one mass (within
// 0.0001 Da) that are alike in being terminal or not fit the same mass
// shifts wherever one of their residues lies, so the aligner gets one
// definition per such class, sitting on the residues of all its members: a
// PTM file costs what its distinct masses need, however many residues or
// names repeat a mass. A placed combination of classes is then named by the
// members that fit its residues, in the order the aligner would have tried
// them had it been given every definition.
//
// Pairs of classes, placed as one step between two matched cuts, number
// about half the square of the classes, and the aligner's work on every node
// grows with the combinations it is given: when singles and pairs together
// would be more than MAX_KNOWN_COMBINATIONS, the aligner gets the singles
// only (a proteoform still carries up to --max-specific known PTMs, one per
// step between matched cuts).
#pragma once

#include <cstddef>
#include <vector>

#include "alignment/ptm_combination.h"
#include "chem/ptm_definition.h"

namespace tessaline::search {

// The singles and pairs of ten classes (the common PTMs of TopDownPTMs.txt
// make six).
inline constexpr std::size_t MAX_KNOWN_COMBINATIONS = 65;

class KnownPtms {
 public:
  // ptms: the search's list of PTMs the alignment places.
  explicit KnownPtms(const std::vector<PtmDefinition>& ptms);

  // One definition per class, in the order of their first members; the
  // search's own list when no two definitions share a class.
  const std::vector<PtmDefinition>& classes() const { return classes_; }
  // How many classes the aligner combines into one step: 2, or 1 when the
  // singles and pairs would be more than MAX_KNOWN_COMBINATIONS.
  int maxPerStep() const { return maxPerStep_; }
  // How many combinations the aligner is given: the singles, and the pairs
  // when maxPerStep() is 2.
  std::size_t combinations() const;

  // The search's PTMs (indices into its list) that a combination of classes
  // stands for on a stretch of residues with these counts: of the members'
  // combinations, the first that fits (singles by index, pairs by first, then
  // second index).
  std::vector<int> membersOn(const PtmCombination& combination, const ResidueCounts& stretch) const;
  // The mass of those PTMs together.
  double massOf(const std::vector<int>& members) const;

 private:
  std::vector<PtmDefinition> ptms_;
  std::vector<int> classOf_;  // per PTM of the search's list
  std::vector<std::vector<int>> members_;
  std::vector<PtmDefinition> classes_;
  int maxPerStep_ = 2;
};

}  // namespace tessaline::search
