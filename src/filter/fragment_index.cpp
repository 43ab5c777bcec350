#include "filter/fragment_index.h"

#include <algorithm>
#include <bit>
#include <future>
#include <utility>

#include "filter/spectrum_cuts.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

// Counter blocks per protein: prefixes of the protein as is and after its Met,
// each without and with an N-terminal acetyl, then suffixes.
constexpr std::size_t AS_IS = 0;
constexpr std::size_t AFTER_MET = 1;
constexpr std::size_t AS_IS_ACETYL = 2;
constexpr std::size_t AFTER_MET_ACETYL = 3;
constexpr std::size_t SUFFIX = 4;
// One past the last counter: it is the stride between the shift blocks, so it has to grow with any
// counter added above.
constexpr std::size_t NUM_COUNTERS = 5;

std::size_t prefixCounter(NTermForm form) {
  switch (form) {
    case NTermForm::NONE:
      return AS_IS;
    case NTermForm::NME:
      return AFTER_MET;
    case NTermForm::NME_ACETYLATION:
      return AFTER_MET_ACETYL;
    case NTermForm::M_ACETYLATION:
      return AS_IS_ACETYL;
  }
  // Reached only by a value outside the enumerators; it is then counted as the unprocessed
  // protein.
  return AS_IS;
}

// Ladder entries are bucketed by the high bits of their mass, then each bucket
// is sorted: the ladder is never held twice. A float's bits, the sign bit
// flipped (all bits for a negative one), order as its value.
constexpr int BUCKET_SHIFT = 12;
constexpr std::size_t NUM_BUCKETS = std::size_t{1} << (32 - BUCKET_SHIFT);
// Buckets of at most this many entries are sorted by comparisons.
constexpr std::ptrdiff_t SMALL_BUCKET = 256;

std::uint32_t orderedBits(float mass) {
  const auto bits = std::bit_cast<std::uint32_t>(mass);
  return (bits & 0x80000000u) ? ~bits : bits ^ 0x80000000u;
}

}  // namespace

template <typename MassAt>
std::vector<FragmentIndex::Entry> FragmentIndex::sortedLadder(const std::vector<SearchProtein>& proteins,
                                                              const MassAt& massAt) {
  auto forEachEntry = [&](const auto& visit) {
    for (const SearchProtein& protein : proteins) {
      const auto id = static_cast<std::uint32_t>(protein.order);
      for (std::size_t p = 1; p < protein.sequence.size(); ++p) {
        visit(Entry{static_cast<float>(massAt(protein.prefixMasses, p)), id});
      }
    }
  };
  std::vector<std::size_t> start(NUM_BUCKETS + 1, 0);
  forEachEntry([&](const Entry& entry) { ++start[(orderedBits(entry.mass) >> BUCKET_SHIFT) + 1]; });
  for (std::size_t b = 1; b <= NUM_BUCKETS; ++b) start[b] += start[b - 1];
  std::vector<Entry> entries(start.back());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  forEachEntry([&](const Entry& entry) { entries[next[orderedBits(entry.mass) >> BUCKET_SHIFT]++] = entry; });
  // Each bucket in protein order, sorted stably by the low bits: the
  // proteins' order holds among equal masses.
  std::vector<std::uint32_t> lowCounts(std::size_t{1} << BUCKET_SHIFT);
  std::vector<Entry> sorted;
  for (std::size_t b = 0; b < NUM_BUCKETS; ++b) {
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(start[b]);
    const auto last = entries.begin() + static_cast<std::ptrdiff_t>(start[b + 1]);
    if (last - first < 2) continue;
    if (last - first <= SMALL_BUCKET) {
      std::stable_sort(first, last, [](const Entry& a, const Entry& c) { return a.mass < c.mass; });
      continue;
    }
    const auto low = [](const Entry& entry) { return orderedBits(entry.mass) & ((1u << BUCKET_SHIFT) - 1); };
    std::fill(lowCounts.begin(), lowCounts.end(), 0u);
    for (auto it = first; it != last; ++it) ++lowCounts[low(*it)];
    std::uint32_t total = 0;
    for (std::uint32_t& count : lowCounts) total += std::exchange(count, total);
    sorted.resize(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it) sorted[lowCounts[low(*it)]++] = *it;
    std::copy(sorted.begin(), sorted.end(), first);
  }
  return entries;
}

void FragmentIndex::noteInitiatorMets(const std::vector<SearchProtein>& proteins) {
  numProteins_ = proteins.size();
  afterMet_ = std::any_of(forms_.begin(), forms_.end(), [](NTermForm form) {
    return form == NTermForm::NME || form == NTermForm::NME_ACETYLATION;
  });
  startsWithMet_.assign(proteins.size(), 0);
  for (const SearchProtein& protein : proteins) {
    if (protein.sequence.size() >= 2 && protein.sequence[0] == 'M') {
      startsWithMet_[protein.order] = 1;
      metMass_ = protein.prefixMasses[1];
    }
  }
}

FragmentIndex::FragmentIndex(const std::vector<SearchProtein>& proteins, const std::vector<NTermForm>& forms)
    : forms_(forms) {
  noteInitiatorMets(proteins);
  // The two ladders and the tags are built at once, each on its own thread.
  auto suffixes = std::async(std::launch::async, [&] {
    return sortedLadder(proteins, [](const std::vector<double>& prefix, std::size_t p) { return prefix.back() - prefix[p]; });
  });
  auto tags = std::async(std::launch::async, [&] { return TagIndex(proteins); });
  prefixes_ = sortedLadder(proteins, [](const std::vector<double>& prefix, std::size_t p) { return prefix[p]; });
  suffixes_ = suffixes.get();
  tags_ = tags.get();
}

template <typename Visit>
void FragmentIndex::visitWindow(const std::vector<Entry>& entries, double mass, double tolerance, const Visit& visit) {
  // The bounds are rounded to float like the stored masses, so both sides are compared at the same
  // precision (near 10,000 Da neighbouring floats lie about 0.001 apart). Both ends of the window
  // are included.
  const auto low = static_cast<float>(mass - tolerance);
  const auto high = static_cast<float>(mass + tolerance);
  auto it = std::lower_bound(entries.begin(), entries.end(), low,
                             [](const Entry& entry, float value) { return entry.mass < value; });
  for (; it != entries.end() && it->mass <= high; ++it) visit(it->protein);
}

std::vector<FilterHit> FragmentIndex::topProteins(const std::vector<Peak>& peaks, std::span<const Ion> ions,
                                                  double precursorMass, double ppm, std::size_t keep,
                                                  FilterScratch& scratch,
                                                  const std::vector<double>& shifts) const {
  // Counters per protein: one block per ladder shift (none first, then each
  // of `shifts`).
  const std::size_t numShifts = shifts.size() + 1;
  const std::size_t perProtein = numShifts * NUM_COUNTERS;
  std::vector<std::uint16_t>& counts = scratch.counts;
  counts.assign(numProteins_ * perProtein, 0);
  auto bump = [&counts](std::size_t at) {
    if (counts[at] < UINT16_MAX) ++counts[at];
  };
  auto prefixHits = [&](double prefix, double tolerance, std::size_t block) {
    for (const bool acetyl : {false, true}) {
      const double mass = acetyl ? prefix - ACETYL_MASS : prefix;
      visitWindow(prefixes_, mass, tolerance,
                  [&](std::uint32_t protein) { bump(protein * perProtein + block + (acetyl ? AS_IS_ACETYL : AS_IS)); });
      // A prefix after the initiator Met is the prefix as is, one Met
      // lighter; a window holding no mass of zero or less leaves out the Met
      // alone.
      if (!afterMet_ || mass - tolerance <= 0.0) continue;
      visitWindow(prefixes_, mass + metMass_, tolerance, [&](std::uint32_t protein) {
        if (startsWithMet_[protein]) bump(protein * perProtein + block + (acetyl ? AFTER_MET_ACETYL : AFTER_MET));
      });
    }
  };
  auto suffixHits = [&](double suffix, double tolerance, std::size_t block) {
    visitWindow(suffixes_, suffix, tolerance,
                [&](std::uint32_t protein) { bump(protein * perProtein + block + SUFFIX); });
  };
  const double residues = precursorMass - WATER_MASS;
  for (const Peak& peak : peaks) {
    const double tolerance = ppm * peak.mass * 1e-6;
    for (const Ion ion : ions) {
      const IonType& type = ionType(ion);
      const double side = sideResidues(peak.mass, type);
      for (std::size_t s = 0; s < numShifts; ++s) {
        const double shift = s == 0 ? 0.0 : shifts[s - 1];
        const std::size_t block = s * NUM_COUNTERS;
        // Read against the precursor, a peak keeps its own tolerance: a wider
        // window lets in more chance hits than the precursor's error loses.
        if (type.suffix) {
          suffixHits(side - shift, tolerance, block);
          prefixHits(residues - side - shift, tolerance, block);
        } else {
          prefixHits(side - shift, tolerance, block);
          suffixHits(residues - side - shift, tolerance, block);
        }
      }
    }
  }
  std::vector<FilterHit> hits;
  for (std::size_t protein = 0; protein < numProteins_; ++protein) {
    std::uint32_t bestPrefix = 0;
    std::uint32_t bestSuffix = 0;
    for (std::size_t s = 0; s < numShifts; ++s) {
      const std::uint16_t* c = &counts[protein * perProtein + s * NUM_COUNTERS];
      for (const NTermForm form : forms_) bestPrefix = std::max<std::uint32_t>(bestPrefix, c[prefixCounter(form)]);
      bestSuffix = std::max<std::uint32_t>(bestSuffix, c[SUFFIX]);
    }
    const std::uint32_t score = bestPrefix + bestSuffix;
    if (score > 0) hits.push_back({static_cast<std::uint32_t>(protein), score});
  }
  auto better = [](const FilterHit& a, const FilterHit& b) {
    return a.score != b.score ? a.score > b.score : a.protein < b.protein;
  };
  if (hits.size() > keep) {
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keep), hits.end(), better);
    hits.resize(keep);
  } else {
    std::sort(hits.begin(), hits.end(), better);
  }
  return hits;
}

}  // namespace tessaline::search
