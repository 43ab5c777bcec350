/*
 * Finds short residue chains in a spectrum's cut masses and looks them up in the protein
 * sequences. ResidueAlphabet gives the letters of the database dense codes, which extractTags uses
 * as bit positions and TagIndex as digits of k-mer codes; tags and index must therefore come from
 * the same alphabet. TagIndex::lookup turns a tag into hits, and clusterTagHits gathers the hits
 * of one protein that share a mass offset. The proteins need their prefix masses before an
 * alphabet or index is built, and lookup needs them in the order the index was built from.
 */
#include "filter/sequence_tags.h"

#include <algorithm>
#include <cmath>

namespace tessaline::search {
namespace {

int letterIndex(char residue) {
  if (residue == 'I') residue = 'L';
  return residue >= 'A' && residue <= 'Z' ? residue - 'A' : -1;
}

// The alphabet size to the power of residues: 20 letters and 3 residues give 8000, no letters give
// 0. The largest case, 26^5, is about 11.9 million and fits 32 bits.
std::uint32_t kmerCount(int alphabetSize, int residues) {
  std::uint32_t count = 1;
  for (int i = 0; i < residues; ++i) count *= static_cast<std::uint32_t>(alphabetSize);
  return count;
}

}  // namespace

// With 20 letters there are 8000 three-residue tags, so 16,000,000 residues give exactly 2000
// chance hits and stay at three; one residue more moves to four. An empty alphabet counts as one
// letter to keep the divisor above zero.
int tagIndexResidues(double residues, int letters) {
  const double kmers = static_cast<double>(kmerCount(std::max(letters, 1), MIN_TAG_RESIDUES));
  return residues / kmers > MAX_CHANCE_HITS_PER_TAG ? MIN_TAG_RESIDUES + 1 : MIN_TAG_RESIDUES;
}

ResidueAlphabet::ResidueAlphabet(const std::vector<SearchProtein>& proteins) {
  std::array<double, 26> massOf{};
  std::array<bool, 26> seen{};
  for (const SearchProtein& protein : proteins) {
    for (std::size_t k = 0; k < protein.sequence.size(); ++k) {
      const int letter = letterIndex(protein.sequence[k]);
      if (letter < 0 || seen[static_cast<std::size_t>(letter)]) continue;
      seen[static_cast<std::size_t>(letter)] = true;
      // A letter's mass is the step between the prefix masses around its first occurrence, so
      // prefixMasses must hold one value more than the sequence has residues. Later occurrences
      // are not compared with it.
      massOf[static_cast<std::size_t>(letter)] = protein.prefixMasses[k + 1] - protein.prefixMasses[k];
    }
  }
  codes_.fill(-1);
  for (std::size_t letter = 0; letter < 26; ++letter) {
    if (!seen[letter]) continue;
    // Codes follow alphabetical order without gaps: if just A, G and L occur, they get 0, 1 and 2.
    // There are at most 26, so a 32-bit mask has a bit for each.
    codes_[letter] = static_cast<int>(masses_.size());
    masses_.push_back(massOf[letter]);
  }
  if (!masses_.empty()) {
    lightest_ = *std::min_element(masses_.begin(), masses_.end());
    heaviest_ = *std::max_element(masses_.begin(), masses_.end());
  }
}

int ResidueAlphabet::codeOf(char residue) const {
  const int letter = letterIndex(residue);
  return letter < 0 ? -1 : codes_[static_cast<std::size_t>(letter)];
}

std::vector<SequenceTag> extractTags(const std::vector<CutCandidate>& cuts, const ResidueAlphabet& alphabet, int length,
                                     std::size_t maxTags) {
  std::vector<SequenceTag> tags;
  // The upper limit on length also protects path and tag.residues below, which have
  // MAX_TAG_RESIDUES places.
  if (alphabet.size() == 0 || cuts.empty() || length < MIN_TAG_RESIDUES || length > MAX_TAG_RESIDUES) return tags;
  double widest = 0.0;
  for (const CutCandidate& cut : cuts) widest = std::max(widest, cut.tolerance);
  // Steps from each cut to a later one, one residue apart: the later cut and
  // the residues the step may be.
  struct Step {
    std::uint32_t to;
    std::uint32_t residues;
  };
  // The steps from cut i are steps[stepStart[i]] up to, but not including, steps[stepStart[i +
  // 1]]; the extra last entry closes the range of the last cut.
  std::vector<std::uint32_t> stepStart(cuts.size() + 1, 0);
  std::vector<Step> steps;
  for (std::size_t i = 0; i < cuts.size(); ++i) {
    stepStart[i] = static_cast<std::uint32_t>(steps.size());
    // The later cut's own tolerance is not known yet, so the widest of all stands in for it. This
    // keeps the limit fixed for the whole inner loop, which may then stop at the first cut beyond
    // it, as the cuts ascend. A cut at 1000 with tolerance 0.01, a heaviest residue of 186.08 and
    // a widest tolerance of 0.02 give 1186.11.
    const double limit = cuts[i].cutMass + alphabet.heaviest() + cuts[i].tolerance + widest;
    for (std::size_t j = i + 1; j < cuts.size() && cuts[j].cutMass <= limit; ++j) {
      const double step = cuts[j].cutMass - cuts[i].cutMass;
      const double tolerance = cuts[i].tolerance + cuts[j].tolerance;
      // Too light for any residue, but a later cut is heavier and may still fit, so the search
      // goes on.
      if (step < alphabet.lightest() - tolerance) continue;
      std::uint32_t residues = 0;
      for (int code = 0; code < alphabet.size(); ++code) {
        if (std::fabs(step - alphabet.mass(code)) <= tolerance) residues |= std::uint32_t{1} << code;
      }
      if (residues != 0) steps.push_back({static_cast<std::uint32_t>(j), residues});
    }
  }
  stepStart[cuts.size()] = static_cast<std::uint32_t>(steps.size());
  // Depth-first from each cut: path[d] is the step taken at depth d.
  SequenceTag tag;
  tag.length = length;
  std::array<std::uint32_t, MAX_TAG_RESIDUES> path{};
  for (std::size_t i = 0; i < cuts.size() && tags.size() < maxTags; ++i) {
    tag.startMass = cuts[i].cutMass;
    tag.tolerance = cuts[i].tolerance;
    int depth = 0;
    path[0] = stepStart[i];
    while (depth >= 0 && tags.size() < maxTags) {
      const std::uint32_t from =
          depth == 0 ? static_cast<std::uint32_t>(i) : steps[path[static_cast<std::size_t>(depth - 1)]].to;
      std::uint32_t& at = path[static_cast<std::size_t>(depth)];
      // No steps are left from this cut: go back one residue and move on to the next step there.
      // At depth 0 this makes depth -1 and ends the search from cut i.
      if (at == stepStart[from + 1]) {
        --depth;
        if (depth >= 0) ++path[static_cast<std::size_t>(depth)];
        continue;
      }
      // Deeper entries may still hold residues of an earlier path, but each is overwritten before
      // a tag of full length is stored.
      tag.residues[static_cast<std::size_t>(depth)] = steps[at].residues;
      if (depth + 1 == length) {
        tags.push_back(tag);
        ++at;
      } else {
        ++depth;
        path[static_cast<std::size_t>(depth)] = stepStart[steps[at].to];
      }
    }
  }
  return tags;
}

// Every hit's protein must be below numProteins, as it is used as an index into counts.
void clusterTagHits(std::vector<TagHit>& hits, std::size_t numProteins, std::vector<std::uint32_t>& counts,
                    std::vector<TagHit>& sorted, std::vector<TagCluster>& clusters) {
  clusters.clear();
  // By protein with a counting sort (there are many hits and few per protein),
  // then by offset within each protein.
  counts.assign(numProteins + 1, 0);
  for (const TagHit& hit : hits) ++counts[hit.protein + 1];
  // Now counts[p] is where protein p's hits start. Hits of proteins 2, 0, 2 among three proteins
  // give 0, 1, 1, 3: protein 0 starts at 0 and protein 2 at 1. Placing a hit then moves its
  // protein's start on by one.
  for (std::size_t p = 1; p <= numProteins; ++p) counts[p] += counts[p - 1];
  sorted.resize(hits.size());
  for (const TagHit& hit : hits) sorted[counts[hit.protein]++] = hit;
  hits.swap(sorted);
  auto byOffset = [](const TagHit& a, const TagHit& b) {
    return a.offset != b.offset ? a.offset < b.offset : a.tolerance < b.tolerance;
  };
  for (std::size_t begin = 0; begin < hits.size();) {
    std::size_t end = begin + 1;
    while (end < hits.size() && hits[end].protein == hits[begin].protein) ++end;
    std::sort(hits.begin() + static_cast<std::ptrdiff_t>(begin), hits.begin() + static_cast<std::ptrdiff_t>(end),
              byOffset);
    for (std::size_t i = begin; i < end;) {
      // Only neighbours are compared, so a cluster can be wider than any one pair allows: offsets
      // 0, 0.02 and 0.04 with tolerances of 0.015 form a single cluster.
      std::size_t j = i + 1;
      while (j < end && hits[j].offset - hits[j - 1].offset <= hits[j].tolerance + hits[j - 1].tolerance) ++j;
      // Of an even number of hits the upper middle one gives the offset: i = 4 and j = 6 take hit
      // 5.
      clusters.push_back({hits[i].protein, static_cast<std::uint32_t>(j - i), hits[(i + j) / 2].offset});
      i = j;
    }
    begin = end;
  }
}

namespace {

double residuesOf(const std::vector<SearchProtein>& proteins) {
  double residues = 0.0;
  for (const SearchProtein& protein : proteins) residues += static_cast<double>(protein.sequence.size());
  return residues;
}

}  // namespace

// alphabet_ is declared before indexed_ and so is ready when its size is used here.
TagIndex::TagIndex(const std::vector<SearchProtein>& proteins)
    : alphabet_(proteins), indexed_(tagIndexResidues(residuesOf(proteins), alphabet_.size())) {
  build(proteins);
}

TagIndex::TagIndex(const std::vector<SearchProtein>& proteins, int indexedResidues)
    : alphabet_(proteins), indexed_(std::clamp(indexedResidues, MIN_TAG_RESIDUES, MAX_TAG_RESIDUES)) {
  build(proteins);
}

void TagIndex::build(const std::vector<SearchProtein>& proteins) {
  const int base = alphabet_.size();
  const std::uint32_t codes = kmerCount(base, indexed_);
  bucketStart_.assign(codes + 1, 0);
  // Leaves before the remainder by codes below, which would divide by zero. Lookups then find
  // nothing, as there are no letters to try.
  if (codes == 0) return;  // no residues at all
  // The code of the residues pos..pos+indexed_-1: their letters' codes as the
  // digits of a number in base `base`, rolled on one residue at a time.
  auto forEachKmer = [&](const auto& visit) {
    const auto length = static_cast<std::size_t>(indexed_);
    for (const SearchProtein& protein : proteins) {
      const std::string& sequence = protein.sequence;
      std::uint32_t code = 0;
      for (std::size_t end = 0; end < sequence.size(); ++end) {
        // The remainder drops the residue that leaves the window. In base 4 with three residues,
        // digits 1, 2, 3 make 27; adding 0 gives 108 % 64 = 44, which is 2, 3, 0. The product
        // stays below 26^6, about 309 million, so it does not overflow.
        code = (code * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(alphabet_.codeOf(sequence[end]))) %
               codes;
        if (end + 1 >= length) visit(code, protein, end + 1 - length);
      }
    }
  };
  // The first pass counts each code one place up, so that the running sum turns the counts into
  // bucket starts; the second pass must visit the same k-mers to fill the buckets exactly.
  forEachKmer([&](std::uint32_t code, const SearchProtein&, std::size_t) { ++bucketStart_[code + 1]; });
  for (std::size_t i = 1; i < bucketStart_.size(); ++i) bucketStart_[i] += bucketStart_[i - 1];
  occurrences_.resize(bucketStart_.back());
  // A copy moves on as the buckets fill, since lookups still need the starts in bucketStart_.
  std::vector<std::uint32_t> fill(bucketStart_.begin(), bucketStart_.end() - 1);
  forEachKmer([&](std::uint32_t code, const SearchProtein& protein, std::size_t pos) {
    occurrences_[fill[code]++] = {static_cast<std::uint32_t>(protein.order), static_cast<std::uint32_t>(pos)};
  });
}

void TagIndex::lookup(const SequenceTag& tag, const std::vector<SearchProtein>& proteins,
                      std::vector<TagHit>& hits) const {
  visitCodes(tag, 0, 0, proteins, hits);
}

// Tries each combination of letters the masks allow, building the code with the first residue as
// the highest digit, as build does. Masks of one, two and two letters lead to four buckets. A tag
// from extractTags that is shorter than indexed_ finds nothing, because its unused masks are zero.
void TagIndex::visitCodes(const SequenceTag& tag, int step, std::uint32_t code,
                          const std::vector<SearchProtein>& proteins, std::vector<TagHit>& hits) const {
  if (step == indexed_) {
    for (std::uint32_t i = bucketStart_[code]; i < bucketStart_[code + 1]; ++i) {
      const Occurrence& occurrence = occurrences_[i];
      const SearchProtein& protein = proteins[occurrence.protein];
      // The residues past the indexed ones, read from the sequence.
      bool fits = occurrence.position + static_cast<std::size_t>(tag.length) <= protein.sequence.size();
      for (int k = indexed_; fits && k < tag.length; ++k) {
        const int residue = alphabet_.codeOf(protein.sequence[occurrence.position + static_cast<std::size_t>(k)]);
        // The sign is tested first because shifting by a negative code is undefined.
        fits = residue >= 0 && ((tag.residues[static_cast<std::size_t>(k)] >> residue) & 1u);
      }
      if (!fits) continue;
      hits.push_back({tag.startMass - protein.prefixMasses[occurrence.position], static_cast<float>(tag.tolerance),
                      occurrence.protein});
    }
    return;
  }
  const std::uint32_t residues = tag.residues[static_cast<std::size_t>(step)];
  for (int c = 0; c < alphabet_.size(); ++c) {
    if ((residues >> c) & 1u) {
      visitCodes(tag, step + 1, code * static_cast<std::uint32_t>(alphabet_.size()) + static_cast<std::uint32_t>(c),
                 proteins, hits);
    }
  }
}

}  // namespace tessaline::search
