#include "filter/candidate_filter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "filter/diagonal_score.h"
#include "filter/spectrum_cuts.h"
#include "input/search_inputs.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {
namespace {

// Proteins the ladders and the tags each put on the shortlist.
constexpr std::size_t LADDER_SHORTLIST = 30;
constexpr std::size_t TAG_SHORTLIST = 30;
// Tag diagonals scored per protein: those of its largest clusters.
constexpr std::size_t TAG_DIAGONALS = 6;
// Tags of the index's shortest length, or of one more when a dense spectrum
// gives more than this many (chance chains grow fast with the peaks, and each
// short tag hits a few hundred places in a proteome).
constexpr std::size_t SHORT_TAG_LIMIT = 500;
// At most this many tags per spectrum.
constexpr std::size_t MAX_TAGS = 5000;
// The rank whose score tells what chance reaches.
constexpr std::size_t NOISE_RANK = 10;
// Paths of up to three steps between diagonals, each step costing one cut.
constexpr StaircaseSettings STAIRCASE{3, 1, false};

// The higher filter score first; ties to the earlier protein.
bool ranksBefore(const FilterHit& a, const FilterHit& b) {
  return a.score != b.score ? a.score > b.score : a.protein < b.protein;
}

}  // namespace

std::vector<FilterHit> bestOfEachSide(std::vector<FilterHit> hits, std::size_t keep,
                                      const std::vector<SearchProtein>& proteins) {
  const auto decoys = std::stable_partition(hits.begin(), hits.end(),
                                            [&](const FilterHit& hit) { return !proteins[hit.protein].decoy; });
  const auto keepBest = [keep](std::vector<FilterHit>::iterator from, std::vector<FilterHit>::iterator to) {
    const auto end = from + static_cast<std::ptrdiff_t>(std::min<std::size_t>(keep, static_cast<std::size_t>(to - from)));
    std::partial_sort(from, end, to, ranksBefore);
    return end;
  };
  std::vector<FilterHit> best;
  const auto targetsEnd = keepBest(hits.begin(), decoys);
  const auto decoysEnd = keepBest(decoys, hits.end());
  std::merge(hits.begin(), targetsEnd, decoys, decoysEnd, std::back_inserter(best), ranksBefore);
  return best;
}

CandidateFilter::CandidateFilter(const std::vector<SearchProtein>& proteins, const FragmentIndex& index,
                                 const std::vector<NTermForm>& forms, const std::vector<PtmDefinition>& ptms,
                                 double ppm)
    : proteins_(proteins), index_(index), forms_(forms), ptmMasses_(distinctMasses(ptms)), ppm_(ppm) {
  std::sort(ptmMasses_.begin(), ptmMasses_.end());
}

void CandidateFilter::diagonalsOf(const SearchProtein& protein, double residueMass,
                                  std::vector<double>& offsets) const {
  const std::vector<double>& prefix = protein.prefixMasses;
  for (const NTermForm form : forms_) {
    const std::optional<NTermFormEffect> effect = effectOn(form, protein.sequence);
    if (!effect) continue;
    const double start = effect->addedMass - prefix[static_cast<std::size_t>(effect->removedResidues)];
    offsets.push_back(start);
    for (const double ptm : ptmMasses_) offsets.push_back(start + ptm);
  }
  const double end = residueMass - prefix.back();
  offsets.push_back(end);
  for (const double ptm : ptmMasses_) offsets.push_back(end - ptm);
}

void CandidateFilter::tagClusters(const std::vector<CutCandidate>& cuts, FilterScratch& scratch) const {
  const TagIndex& tags = index_.tags();
  const int shortest = tags.indexedResidues();
  scratch.tags = extractTags(cuts, tags.alphabet(), shortest, SHORT_TAG_LIMIT + 1);
  if (scratch.tags.size() > SHORT_TAG_LIMIT) scratch.tags = extractTags(cuts, tags.alphabet(), shortest + 1, MAX_TAGS);
  scratch.tagHits.clear();
  for (const SequenceTag& tag : scratch.tags) tags.lookup(tag, proteins_, scratch.tagHits);
  clusterTagHits(scratch.tagHits, proteins_.size(), scratch.proteinCounts, scratch.sortedHits, scratch.clusters);
}

CandidateRanking CandidateFilter::rank(const std::vector<Peak>& peaks, std::span<const Ion> ions,
                                       double precursorMass, std::size_t keep, FilterScratch& scratch) const {
  CandidateRanking ranking;
  const std::vector<FilterHit> ladder = bestOfEachSide(
      index_.topProteins(peaks, ions, precursorMass, ppm_, proteins_.size(), scratch, ptmMasses_), LADDER_SHORTLIST,
      proteins_);
  const std::vector<CutCandidate> cuts = cutCandidates(peaks, {ions, precursorMass, 0.0, ppm_});
  tagClusters(cuts, scratch);
  const std::vector<TagCluster>& clusters = scratch.clusters;

  // The proteins whose two largest tag clusters hold the most hits (a
  // proteoform with shifts puts its tags on several diagonals), then those of
  // the ladders.
  std::vector<FilterHit> tagged;
  for (std::size_t i = 0; i < clusters.size();) {
    std::size_t j = i;
    std::uint32_t largest = 0;
    std::uint32_t second = 0;
    for (; j < clusters.size() && clusters[j].protein == clusters[i].protein; ++j) {
      const std::uint32_t size = clusters[j].size;
      second = std::max(second, std::min(largest, size));
      largest = std::max(largest, size);
    }
    tagged.push_back({clusters[i].protein, largest + second});
    i = j;
  }
  std::vector<std::uint32_t> shortlist;
  for (const FilterHit& hit : bestOfEachSide(std::move(tagged), TAG_SHORTLIST, proteins_))
    shortlist.push_back(hit.protein);
  for (const FilterHit& hit : ladder) shortlist.push_back(hit.protein);
  std::sort(shortlist.begin(), shortlist.end());
  shortlist.erase(std::unique(shortlist.begin(), shortlist.end()), shortlist.end());

  const double residueMass = precursorMass - WATER_MASS;
  const StaircaseCuts staircaseCuts(cuts);
  std::vector<FilterHit> ranked;
  std::vector<TagCluster> own;
  for (const std::uint32_t protein : shortlist) {
    std::vector<double>& offsets = scratch.offsets;
    offsets.clear();
    diagonalsOf(proteins_[protein], residueMass, offsets);
    const auto byProtein = [](const TagCluster& cluster, std::uint32_t value) { return cluster.protein < value; };
    auto from = std::lower_bound(clusters.begin(), clusters.end(), protein, byProtein);
    auto to = from;
    while (to != clusters.end() && to->protein == protein) ++to;
    own.assign(from, to);
    const std::size_t largest = std::min(TAG_DIAGONALS, own.size());
    std::partial_sort(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(largest), own.end(),
                      [](const TagCluster& a, const TagCluster& b) {
                        return a.size != b.size ? a.size > b.size : a.offset < b.offset;
                      });
    for (std::size_t i = 0; i < largest; ++i) offsets.push_back(own[i].offset);
    const int score = staircaseScore(proteins_[protein].prefixMasses, staircaseCuts, offsets, STAIRCASE,
                                     scratch.diagonals);
    if (score > 0) ranked.push_back({protein, static_cast<std::uint32_t>(score)});
  }
  std::sort(ranked.begin(), ranked.end(), ranksBefore);

  // Every protein of the search has its own sequence, so the hit of this rank
  // on a side is the score chance reaches among distinct sequences.
  std::array<std::size_t, 2> seen{};
  for (const FilterHit& hit : ranked) {
    const bool decoy = proteins_[hit.protein].decoy;
    if (++seen[decoy] == NOISE_RANK) ranking.noise[decoy] = hit.score;
  }
  ranking.candidates = bestOfEachSide(std::move(ranked), keep, proteins_);
  return ranking;
}

}  // namespace tessaline::search
