// Known modifications as the aligner places them: singles and pairs of the
// optional definitions, with the residues each needs on its stretch of protein.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"

namespace tessaline {

constexpr int MAX_NUM_PTMS_IN_COMBO = 4;
constexpr double LOW_SENTINEL_MASS = -1000000000.0;
constexpr double HIGH_SENTINEL_MASS = 1000000000.0;

using ResidueCounts = std::array<std::int32_t, MAX_RESIDUE_INDICES>;

// One way to satisfy a combination: so many residues of each listed index.
struct ResidueRequirement {
  std::int32_t numResidues = 0;
  std::array<std::int32_t, 4> residueIdx{};
  std::array<std::int32_t, 4> count{};

  bool operator==(const ResidueRequirement&) const = default;
  bool isMetBy(const ResidueCounts& counts) const;
};

struct PtmCombination {
  std::array<std::int32_t, MAX_NUM_PTMS_IN_COMBO> ptmIdx{};  // member definitions, non-decreasing
  std::int32_t numPtms = 0;                                 // also its cost in specific units
  std::vector<ResidueRequirement> requirements;             // alternatives; any one suffices
  std::string name;                                         // display names joined by " + "
  double mass = 0.0;

  // Index of the first requirement the counts meet, or -1.
  int firstSatisfiedRequirement(const ResidueCounts& counts) const;
};

struct PtmCombinationSet {
  std::vector<PtmDefinition> ptms;
  std::vector<PtmCombination> combinations;  // ascending by mass, framed by two sentinels

  // Combinations of up to maxPtms optional definitions; none at all (not even
  // the sentinels) when maxPtms is below 1. Throws CombinationSizeError
  // (alignment_error.h) when maxPtms does not fit MAX_NUM_PTMS_IN_COMBO.
  void buildCombinations(int maxPtms);
};

// Upper bound of the memory buildCombinations needs for these definitions;
// false when it cannot be counted in 64 bits.
bool combinationMemoryBound(const std::vector<PtmDefinition>& ptms, int maxPtms, std::uint64_t& bytes);

}  // namespace tessaline
