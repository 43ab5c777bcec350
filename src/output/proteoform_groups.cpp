/*
 * Gathers spectrum hits into proteoforms greedily: hits are taken from the lowest E-value up, and
 * each joins the first group of its protein whose best hit matches it, or founds a new group.
 * Later members are not compared with each other, so the order of the hits decides the groups.
 * Identifications and q-values share this path and differ in the filter: for q-values every hit is
 * kept, so that decoys compete.
 */
#include "output/proteoform_groups.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "confidence/q_values.h"
#include "output/site_text.h"

namespace tessaline::search {

namespace {

// The residues that carry a group's units, when each of them does with a
// probability of at least SURE_SITE; none otherwise.
std::vector<int> sureSites(const SiteGroup& group) {
  std::vector<int> sites;
  // With two units, sites at 0.97, 0.93 and 0.10 give two residues, while 0.97 and 0.60 give none.
  // Stopping at the first site below the limit relies on rankedSites giving the likeliest first.
  for (const SiteProbability& site : rankedSites(group)) {
    if (sites.size() == static_cast<std::size_t>(group.units)) break;
    if (site.probability < SURE_SITE) return {};
    sites.push_back(site.residue);
  }
  std::sort(sites.begin(), sites.end());
  return sites;
}

// Two hits put the modifications of a group on other residues, both surely.
bool placedApart(const SiteGroup& x, const SiteGroup& y) {
  const std::vector<int> a = sureSites(x);
  const std::vector<int> b = sureSites(y);
  // An empty list means unsure, and an unsure placement never separates two hits.
  return !a.empty() && !b.empty() && a != b;
}

}  // namespace

bool sameProteoform(const Identification& a, const Identification& b, double ppm) {
  if (a.protein != b.protein || a.firstResidue != b.firstResidue || a.lastResidue != b.lastResidue ||
      a.nTermForm != b.nTermForm || a.shifts.size() != b.shifts.size()) {
    return false;
  }
  // Taking the larger mass makes the test symmetric, but it is not transitive: at 10 ppm,
  // 10,000.00 matches 10,000.08, which matches 10,000.16, yet the outer two are too far apart.
  if (std::fabs(a.proteoformMass - b.proteoformMass) > ppm * 1e-6 * std::max(a.proteoformMass, b.proteoformMass)) {
    return false;
  }
  for (std::size_t i = 0; i < a.shifts.size(); ++i) {
    const PlacedShift& x = a.shifts[i];
    const PlacedShift& y = b.shifts[i];
    // Ranges include both ends, so 5..9 and 9..12 overlap. The masses of unexplained shifts are
    // not compared one by one; the total mass above has to cover them.
    if (x.known != y.known || x.first > y.last || y.first > x.last) return false;
    if (x.known && x.ptmIndices != y.ptmIndices) return false;
  }
  for (const SiteGroup& x : a.sites) {
    for (const SiteGroup& y : b.sites) {
      if (x.shift == y.shift && x.shifts == y.shifts && x.ptm == y.ptm && placedApart(x, y)) return false;
    }
  }
  return true;
}

std::vector<ProteoformGroup> groupHits(const std::vector<SpectrumResult>& results,
                                       const std::function<bool(const SpectrumResult&)>& keep, double ppm) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].best && keep(results[i])) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return results[a].best->log10EValue < results[b].best->log10EValue;
  });
  std::vector<ProteoformGroup> groups;
  // One proteoform is of one protein: only that protein's groups are tried.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> groupsOf;
  for (const std::size_t i : order) {
    std::vector<std::size_t>& candidates = groupsOf[results[i].best->protein];
    auto it = std::find_if(candidates.begin(), candidates.end(), [&](std::size_t g) {
      return sameProteoform(*results[groups[g].best].best, *results[i].best, ppm);
    });
    if (it == candidates.end()) {
      // members starts empty because the push after the branch adds the founder too. candidates
      // holds positions in groups, not pointers, so they stay valid when groups grows.
      groups.push_back({i, {}});
      it = candidates.insert(candidates.end(), groups.size() - 1);
    }
    groups[*it].members.push_back(i);
  }
  for (ProteoformGroup& group : groups) std::sort(group.members.begin(), group.members.end());
  return groups;
}

std::vector<ProteoformGroup> groupProteoforms(const std::vector<SpectrumResult>& results,
                                              const std::vector<SearchProtein>& proteins, const CutOff& cutOff,
                                              double ppm) {
  return groupHits(
      results, [&](const SpectrumResult& result) { return identified(result, proteins, cutOff); }, ppm);
}

std::vector<double> proteoformQValues(const std::vector<SpectrumResult>& results,
                                      const std::vector<SearchProtein>& proteins, double ppm) {
  const std::vector<ProteoformGroup> groups = groupHits(results, [](const SpectrumResult&) { return true; }, ppm);
  std::vector<confidence::RankedHit> ranked;
  ranked.reserve(groups.size());
  for (const ProteoformGroup& group : groups) {
    const Identification& best = *results[group.best].best;
    // A group has one protein, so its best hit's decoy flag holds for all its members.
    ranked.push_back({best.log10EValue, proteins[best.protein].decoy});
  }
  // Chance reaches the proteoforms through the spectra behind them.
  const auto spectra = static_cast<std::size_t>(std::count_if(
      results.begin(), results.end(), [](const SpectrumResult& result) { return result.best.has_value(); }));
  const std::vector<double> groupQ = confidence::qValues(ranked, spectra);
  std::vector<double> q(results.size(), 1.0);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (const std::size_t member : groups[g].members) q[member] = groupQ[g];
  }
  return q;
}

}  // namespace tessaline::search
