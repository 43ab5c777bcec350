// The joint placements of the modifications that share one range of
// residues: every way to put each unit on one of the residues its kind
// allows, one modification a residue, units of one kind told apart only by
// where they sit (two phosphates on S3 and S5 are one placement, not two).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace tessaline::search {

// Above this many joint placements of one range, its modifications are
// reported on the range, unweighed.
inline constexpr std::size_t MAX_PLACEMENTS = 10'000;

struct UnitKind {
  std::vector<int> allowed;  // the residues (1-based, database) it may sit on, ascending
  int units = 1;             // how many of this kind the range carries
};

// One placement: for each kind in turn, the residues of its units, ascending.
using Placement = std::vector<int>;

// How many placements there are, counting each kind's choices as if the
// others left every residue free (an upper bound), saturated at
// MAX_PLACEMENTS + 1.
std::size_t placementBound(const std::vector<UnitKind>& kinds);

// Every placement, in order of the residues chosen, kind by kind; nothing
// when the bound is above MAX_PLACEMENTS.
std::optional<std::vector<Placement>> placementsOf(const std::vector<UnitKind>& kinds);

}  // namespace tessaline::search
