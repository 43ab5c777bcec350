/*
 * Groups PTM definitions of one mass into classes for the aligner, and turns a placed combination
 * of classes back into the definitions it stands for. The constructor builds the classes along
 * with two maps, from class to definition indices and from definition to class, which membersOn
 * reads. massOf then sums the definitions that membersOn picked.
 */
#include "match/known_ptms.h"

#include <algorithm>
#include <cmath>

namespace tessaline::search {
namespace {

// Masses closer than this are one mass (as distinctMasses counts them).
constexpr double SAME_MASS = 1e-4;

bool isTerminal(const PtmDefinition& ptm) { return ptm.region == PtmRegion::N_TERM || ptm.region == PtmRegion::C_TERM; }

bool sitsOn(const PtmDefinition& ptm, const ResidueCounts& stretch) {
  return std::any_of(ptm.residues.begin(), ptm.residues.end(), [&](int r) { return stretch[r] >= 1; });
}

// One residue for each, two of one residue when both choose it.
bool bothSitOn(const PtmDefinition& a, const PtmDefinition& b, const ResidueCounts& stretch) {
  for (const int r : a.residues) {
    for (const int s : b.residues) {
      if (r == s ? stretch[r] >= 2 : stretch[r] >= 1 && stretch[s] >= 1) return true;
    }
  }
  return false;
}

}  // namespace

// A definition joins the first class that fits, judged against the delta of that class's first
// member, so the order of the list can decide the grouping. classes_ and members_ grow together
// and share one index.
KnownPtms::KnownPtms(const std::vector<PtmDefinition>& ptms) : ptms_(ptms) {
  for (std::size_t i = 0; i < ptms_.size(); ++i) {
    const PtmDefinition& ptm = ptms_[i];
    std::size_t c = 0;
    while (c < classes_.size() &&
           !(std::fabs(classes_[c].delta - ptm.delta) < SAME_MASS && isTerminal(classes_[c]) == isTerminal(ptm))) {
      ++c;
    }
    if (c == classes_.size()) {
      classes_.push_back(ptm);
      members_.emplace_back();
    } else {
      std::vector<int>& residues = classes_[c].residues;
      for (const int r : ptm.residues) {
        if (std::find(residues.begin(), residues.end(), r) == residues.end()) residues.push_back(r);
      }
    }
    members_[c].push_back(static_cast<int>(i));
    classOf_.push_back(static_cast<int>(c));
  }
  // maxPerStep_ is still 2 here, so the pairs are counted: ten classes give 10 + 55 = 65 and keep
  // them, eleven give 11 + 66 = 77 and drop to singles.
  if (combinations() > MAX_KNOWN_COMBINATIONS) maxPerStep_ = 1;
}

std::size_t KnownPtms::combinations() const {
  const std::size_t pairs = maxPerStep_ == 2 ? classes_.size() * (classes_.size() + 1) / 2 : 0;
  return classes_.size() + pairs;
}

std::vector<int> KnownPtms::membersOn(const PtmCombination& combination, const ResidueCounts& stretch) const {
  if (combination.numPtms == 1) {
    const std::vector<int>& members = members_[static_cast<std::size_t>(combination.ptmIdx[0])];
    for (const int m : members) {
      if (sitsOn(ptms_[static_cast<std::size_t>(m)], stretch)) return {m};
    }
    // When no member fits the counts, the first one still names the class.
    return {members.front()};
  }
  const int first = combination.ptmIdx[0];
  const int second = combination.ptmIdx[1];
  std::vector<int> both = members_[static_cast<std::size_t>(first)];
  if (second != first) {
    const std::vector<int>& more = members_[static_cast<std::size_t>(second)];
    both.insert(both.end(), more.begin(), more.end());
    // Sorting merges the two classes by list index: members {0, 3} and {1} are tried as 0 with 1,
    // then 1 with 3.
    std::sort(both.begin(), both.end());
  }
  for (std::size_t i = 0; i < both.size(); ++i) {
    // j starts at i so that one definition can be taken twice when both places belong to its
    // class.
    for (std::size_t j = i; j < both.size(); ++j) {
      const int a = both[i];
      const int b = both[j];
      const int ca = classOf_[static_cast<std::size_t>(a)];
      const int cb = classOf_[static_cast<std::size_t>(b)];
      const bool classesMatch = (ca == first && cb == second) || (ca == second && cb == first);
      if (classesMatch && bothSitOn(ptms_[static_cast<std::size_t>(a)], ptms_[static_cast<std::size_t>(b)], stretch)) {
        return {a, b};
      }
    }
  }
  return {members_[static_cast<std::size_t>(first)].front(), members_[static_cast<std::size_t>(second)].front()};
}

double KnownPtms::massOf(const std::vector<int>& members) const {
  double mass = 0.0;
  for (const int m : members) mass += ptms_[static_cast<std::size_t>(m)].delta;
  return mass;
}

}  // namespace tessaline::search
