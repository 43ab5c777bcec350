/*
 * Lists joint placements by depth-first search over kinds, their units and allowed residues. The
 * search has no size limit of its own, so a bound from binomial products is checked first.
 */
#include "localization/placements.h"

#include <algorithm>

namespace tessaline::search {
namespace {

// n choose k, saturated at `cap`.
std::size_t choose(std::size_t n, std::size_t k, std::size_t cap) {
  if (k > n) return 0;
  std::size_t result = 1;
  for (std::size_t i = 1; i <= k; ++i) {
    result = result * (n - k + i) / i;  // exact: a product of i consecutive numbers divides by i!
    // The running value never falls as i grows, so passing the cap early settles the answer and
    // keeps the next product small.
    if (result > cap) return cap;
  }
  return result;
}

class Enumeration {
 public:
  explicit Enumeration(const std::vector<UnitKind>& kinds) : kinds_(kinds) {}

  std::vector<Placement> all() {
    extendKind(0);
    return std::move(out_);
  }

 private:
  void extendKind(std::size_t kind) {
    if (kind == kinds_.size()) {
      out_.push_back(current_);
      return;
    }
    extendUnit(kind, 0, 0);
  }

  // The units of `kind` from `unit` on, on its allowed residues from `from` on.
  void extendUnit(std::size_t kind, int unit, std::size_t from) {
    const UnitKind& k = kinds_[kind];
    if (unit == k.units) {
      extendKind(kind + 1);
      return;
    }
    for (std::size_t i = from; i < k.allowed.size(); ++i) {
      const int residue = k.allowed[i];
      // Only an earlier kind can hold this residue, as i + 1 below moves units of one kind
      // forward: two units on {3, 5, 8} give 3 5, 3 8, 5 8.
      if (std::find(current_.begin(), current_.end(), residue) != current_.end()) continue;
      current_.push_back(residue);
      extendUnit(kind, unit + 1, i + 1);
      current_.pop_back();
    }
  }

  const std::vector<UnitKind>& kinds_;
  Placement current_;
  std::vector<Placement> out_;
};

}  // namespace

std::size_t placementBound(const std::vector<UnitKind>& kinds) {
  constexpr std::size_t CAP = MAX_PLACEMENTS + 1;
  std::size_t bound = 1;
  for (const UnitKind& kind : kinds) {
    const std::size_t ways = choose(kind.allowed.size(), static_cast<std::size_t>(std::max(0, kind.units)), CAP);
    if (ways == 0) return 0;
    bound = std::min(CAP, bound * ways);
  }
  return bound;
}

std::optional<std::vector<Placement>> placementsOf(const std::vector<UnitKind>& kinds) {
  // The bound ignores collisions: two single-unit kinds on {3, 5} count 4 but yield 2. A bound of
  // 0 gives an empty list, not nullopt.
  if (placementBound(kinds) > MAX_PLACEMENTS) return std::nullopt;
  return Enumeration(kinds).all();
}

}  // namespace tessaline::search
