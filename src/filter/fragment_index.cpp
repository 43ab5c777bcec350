/*
 * Counts, for each protein, how many peaks fall on its prefix and suffix masses, and ranks the
 * proteins by those counts. The constructor flattens the database into two arrays sorted by mass,
 * so a peak needs only a binary search and a short scan per reading. A query zeroes the caller's
 * counters, adds the hits of each peak, ion and shift, then reduces each protein's counters to one
 * score. The index itself does not change after construction; the working state of a query is in
 * the scratch.
 */
#include "filter/fragment_index.h"

#include <algorithm>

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

}  // namespace

FragmentIndex::FragmentIndex(const std::vector<SearchProtein>& proteins, const std::vector<NTermForm>& forms)
    : numProteins_(proteins.size()), forms_(forms) {
  // The ladders without Met are stored only if some form can read them, which keeps the prefix
  // array smaller.
  const bool afterMet = std::any_of(forms.begin(), forms.end(), [](NTermForm form) {
    return form == NTermForm::NME || form == NTermForm::NME_ACETYLATION;
  });
  for (const SearchProtein& protein : proteins) {
    const std::vector<double>& prefix = protein.prefixMasses;
    const std::size_t length = protein.sequence.size();
    // The order doubles as the protein's row in the counters, so the orders must lie in
    // 0..numProteins - 1.
    const auto id = static_cast<std::uint32_t>(protein.order);
    for (std::size_t p = 1; p < length; ++p) {
      // The lowest bit tells the two prefix ladders apart: protein 7 is stored as 14 as is and as
      // 15 after its Met. Suffix entries carry the plain order, because losing the Met leaves the
      // masses of the suffixes unchanged.
      prefixes_.push_back({static_cast<float>(prefix[p]), id * 2});
      suffixes_.push_back({static_cast<float>(prefix[length] - prefix[p]), id});
    }
    if (afterMet && length >= 2 && protein.sequence[0] == 'M') {
      // Starts at 2, since at 1 nothing is left of the prefix once the Met is taken off.
      for (std::size_t p = 2; p < length; ++p) prefixes_.push_back({static_cast<float>(prefix[p] - prefix[1]), id * 2 + 1});
    }
  }
  sortEntries(prefixes_);
  sortEntries(suffixes_);
}

void FragmentIndex::sortEntries(std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.mass < b.mass; });
  entries.shrink_to_fit();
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
  // The counters are laid out by protein, then shift, then ladder. With two shifts there are 3 * 5
  // = 15 per protein, so the suffix counter of protein 2 under the first shift is at 2 * 15 + 5 +
  // 4 = 39.
  const std::size_t perProtein = numShifts * NUM_COUNTERS;
  std::vector<std::uint16_t>& counts = scratch.counts;
  counts.assign(numProteins_ * perProtein, 0);
  auto bump = [&counts](std::size_t at) {
    // Stops at 65535, because wrapping round to 0 would turn the best match into the worst.
    if (counts[at] < UINT16_MAX) ++counts[at];
  };
  auto prefixHits = [&](double prefix, double tolerance, std::size_t block) {
    visitWindow(prefixes_, prefix, tolerance, [&](std::uint32_t tagged) {
      bump((tagged >> 1) * perProtein + block + ((tagged & 1) ? AFTER_MET : AS_IS));
    });
    // The acetyl is taken off the observed mass instead of being stored as a further ladder, so
    // the same entries serve both readings.
    visitWindow(prefixes_, prefix - ACETYL_MASS, tolerance, [&](std::uint32_t tagged) {
      bump((tagged >> 1) * perProtein + block + ((tagged & 1) ? AFTER_MET_ACETYL : AS_IS_ACETYL));
    });
  };
  auto suffixHits = [&](double suffix, double tolerance, std::size_t block) {
    visitWindow(suffixes_, suffix, tolerance,
                [&](std::uint32_t protein) { bump(protein * perProtein + block + SUFFIX); });
  };
  // What the residues weigh together, modifications included; less one side of a cut it gives the
  // other side.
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
      // The maximum is taken, not the sum, so hits scattered over rival ladders do not add up.
      // Prefix and suffix choose their shift independently: prefix counts of 12 and 3 with suffix
      // counts of 4 and 9 under two shifts score 12 + 9 = 21. Counters of forms outside forms_ are
      // filled but not read.
      for (const NTermForm form : forms_) bestPrefix = std::max<std::uint32_t>(bestPrefix, c[prefixCounter(form)]);
      bestSuffix = std::max<std::uint32_t>(bestSuffix, c[SUFFIX]);
    }
    const std::uint32_t score = bestPrefix + bestSuffix;
    if (score > 0) hits.push_back({static_cast<std::uint32_t>(protein), score});
  }
  auto better = [](const FilterHit& a, const FilterHit& b) {
    // The protein number settles ties, so no two hits compare equal and the outcome of the
    // unstable sorts is fixed.
    return a.score != b.score ? a.score > b.score : a.protein < b.protein;
  };
  if (hits.size() > keep) {
    // Only the part that is kept gets ordered, which is cheaper than a full sort when most
    // proteins have a chance hit.
    std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(keep), hits.end(), better);
    hits.resize(keep);
  } else {
    std::sort(hits.begin(), hits.end(), better);
  }
  return hits;
}

}  // namespace tessaline::search
