/*
 * Enumerates the modification combinations the aligner may place and the residues each one needs.
 * Combinations grow level by level from the singles, then get their residue alternatives, then the
 * two sentinels, and are finally sorted by mass; the order of these stages matters. The counting
 * checks later test a stretch of protein against the alternatives. A separate estimate bounds the
 * memory from the definitions alone, without building anything.
 */
#include "alignment/ptm_combination.h"

#include <algorithm>

#include "alignment/alignment_error.h"
#include "common/memory_budget.h"

namespace tessaline {
namespace {

bool isTerminalRegion(const PtmDefinition& definition) {
  return definition.region == PtmRegion::N_TERM || definition.region == PtmRegion::C_TERM;
}

// A residue list without repetitions, in order of first appearance. Repeated
// entries cannot add a requirement: the first appearance of each choice comes
// first in the enumeration over the full lists.
std::vector<int> distinctResidues(const std::vector<int>& residues) {
  std::vector<int> distinct;
  std::array<bool, MAX_RESIDUE_INDICES> seen{};
  for (const int residue : residues) {
    if (!seen[residue]) {
      seen[residue] = true;
      distinct.push_back(residue);
    }
  }
  return distinct;
}

// Turns one residue per member into counts, in order of first appearance: the choice {7, 7, 2}
// becomes two of residue 7 and one of residue 2. The four slots suffice because a combination has
// at most four members.
ResidueRequirement compress(const std::vector<int>& choice) {
  ResidueRequirement requirement;
  for (const int residue : choice) {
    int slot = 0;
    while (slot < requirement.numResidues && requirement.residueIdx[slot] != residue) ++slot;
    if (slot == requirement.numResidues) {
      requirement.residueIdx[slot] = residue;
      requirement.count[slot] = 0;
      ++requirement.numResidues;
    }
    ++requirement.count[slot];
  }
  return requirement;
}

// Every choice of one residue per member, the last member varying fastest.
void buildRequirements(const std::vector<PtmDefinition>& ptms, PtmCombination& combination) {
  std::vector<std::vector<int>> lists;
  for (int k = 0; k < combination.numPtms; ++k) {
    lists.push_back(distinctResidues(ptms[combination.ptmIdx[k]].residues));
    // A member without residues leaves the combination with no requirement, so
    // firstSatisfiedRequirement returns -1 for it whatever the counts.
    if (lists.back().empty()) return;
  }
  std::vector<std::size_t> position(lists.size(), 0);
  std::vector<int> choice(lists.size());
  for (;;) {
    for (std::size_t k = 0; k < lists.size(); ++k) choice[k] = lists[k][position[k]];
    // Over lists without repetitions every choice compresses to a requirement of
    // its own ({S:1, T:1} and {T:1, S:1} differ), so none is a duplicate.
    combination.requirements.push_back(compress(choice));
    // Counts up like an odometer: a list that runs out returns to its first residue and carries
    // into the member before it. Two lists of two residues give 00, 01, 10, 11; the next carry
    // runs past the first member, k reaches 0 and the enumeration ends.
    std::size_t k = lists.size();
    while (k > 0 && ++position[k - 1] == lists[k - 1].size()) position[--k] = 0;
    if (k == 0) return;
  }
}

PtmCombination sentinel(double mass) {
  PtmCombination combination;
  combination.mass = mass;
  return combination;
}

}  // namespace

// The counts may exceed what is needed, and a requirement that lists no residue is met by any
// counts.
bool ResidueRequirement::isMetBy(const ResidueCounts& counts) const {
  for (int k = 0; k < numResidues; ++k) {
    if (counts[residueIdx[k]] < count[k]) return false;
  }
  return true;
}

int PtmCombination::firstSatisfiedRequirement(const ResidueCounts& counts) const {
  for (std::size_t i = 0; i < requirements.size(); ++i) {
    if (requirements[i].isMetBy(counts)) return static_cast<int>(i);
  }
  return -1;
}

void PtmCombinationSet::buildCombinations(int maxPtms) {
  combinations.clear();
  if (maxPtms < 1) return;
  // One place more than maxPtms is demanded, so with room for 4 members the largest accepted
  // maxPtms is 3.
  if (maxPtms + 1 > MAX_NUM_PTMS_IN_COMBO) throw CombinationSizeError(maxPtms + 1);
  const int numDefinitions = static_cast<int>(ptms.size());
  for (int d = 0; d < numDefinitions; ++d) {
    if (!ptms[d].isOptional) continue;
    PtmCombination single;
    single.ptmIdx[0] = d;
    single.numPtms = 1;
    single.name = ptms[d].displayName;
    single.mass = ptms[d].delta;
    combinations.push_back(std::move(single));
  }
  std::size_t levelStart = 0;
  for (int level = 2; level <= maxPtms; ++level) {
    // Fixed before the loop appends, so that only combinations of the previous level are extended
    // and not those being added now.
    const std::size_t levelEnd = combinations.size();
    for (std::size_t i = levelStart; i < levelEnd; ++i) {
      // Starting at the last member allows a definition to repeat and yields each set of members
      // once: A and B give A + A, A + B and B + B, but not B + A.
      for (int j = combinations[i].ptmIdx[level - 2]; j < numDefinitions; ++j) {
        if (!ptms[j].isOptional) continue;
        PtmCombination next = combinations[i];
        next.ptmIdx[level - 1] = j;
        next.numPtms = level;
        next.mass += ptms[j].delta;
        next.name += " + " + ptms[j].displayName;
        int terminal = 0;
        // Both termini share one count, so an N-terminal and a C-terminal member cannot be
        // combined either. Dropping such a combination loses nothing at the next level, since
        // further members never lower the count.
        for (int k = 0; k < level; ++k) terminal += isTerminalRegion(ptms[next.ptmIdx[k]]) ? 1 : 0;
        if (terminal <= 1) combinations.push_back(std::move(next));
      }
    }
    levelStart = levelEnd;
  }
  // Waits until all levels are complete: a larger combination starts as a copy of a smaller one
  // and would otherwise inherit its requirements, as buildRequirements only appends.
  for (PtmCombination& combination : combinations) buildRequirements(ptms, combination);
  // Added after the requirements are built. With no members, a sentinel would get one empty
  // requirement there, which any counts meet; without it, a sentinel never fits.
  combinations.push_back(sentinel(LOW_SENTINEL_MASS));
  combinations.push_back(sentinel(HIGH_SENTINEL_MASS));
  // Stable, so combinations of equal mass stay in enumeration order, singles before pairs.
  std::stable_sort(combinations.begin(), combinations.end(),
                   [](const PtmCombination& a, const PtmCombination& b) { return a.mass < b.mass; });
}

bool combinationMemoryBound(const std::vector<PtmDefinition>& ptms, int maxPtms, std::uint64_t& bytes) {
  bytes = 0;
  if (maxPtms < 1) return true;
  // Singles and, at two members, every pair: choices per pair at most the
  // product of the two lists' distinct residues, names at most both names.
  std::uint64_t singles = 0;
  std::uint64_t residueSum = 0;
  std::uint64_t residueSquares = 0;
  std::uint64_t nameSum = 0;
  for (const PtmDefinition& definition : ptms) {
    if (!definition.isOptional) continue;
    const std::uint64_t distinct = distinctResidues(definition.residues).size();
    ++singles;
    residueSum += distinct;
    residueSquares += distinct * distinct;
    nameSum += definition.displayName.size();
  }
  const std::uint64_t perCombination = sizeof(PtmCombination) + 32;
  const std::uint64_t perRequirement = sizeof(ResidueRequirement);
  std::uint64_t combinationCount = singles + 2;
  std::uint64_t requirementCount = residueSum;
  std::uint64_t nameBytes = nameSum;
  if (maxPtms >= 2) {
    std::uint64_t pairs = 0;
    std::uint64_t squaredSum = 0;
    if (!multiplyChecked(singles, singles + 1, pairs) || !multiplyChecked(residueSum, residueSum, squaredSum)) {
      return false;
    }
    pairs /= 2;
    combinationCount += pairs;
    // Sums the products of list sizes over all pairs, a definition with itself included. Sizes 2
    // and 1 give (9 + 5) / 2 = 7, which is 4 + 2 + 1.
    requirementCount += (squaredSum + residueSquares) / 2;
    std::uint64_t pairNames = 0;
    // Each name occurs singles + 1 times over all pairs, twice in the pair with itself; the 3
    // bytes per pair below are the " + " between the names.
    if (!multiplyChecked(nameSum, singles + 1, pairNames)) return false;
    nameBytes += pairNames + 3 * pairs;
  }
  std::uint64_t combinationBytes = 0;
  std::uint64_t requirementBytes = 0;
  if (!multiplyChecked(combinationCount, perCombination, combinationBytes) ||
      !multiplyChecked(requirementCount, perRequirement, requirementBytes)) {
    return false;
  }
  bytes = combinationBytes + requirementBytes + nameBytes;
  // A sum smaller than its first part has wrapped around 64 bits.
  return bytes >= combinationBytes;
}

}  // namespace tessaline
