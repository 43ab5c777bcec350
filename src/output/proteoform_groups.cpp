#include "output/proteoform_groups.h"

#include <algorithm>
#include <cmath>

#include "confidence/identified.h"

namespace tessaline::search {

bool sameProteoform(const Identification& a, const Identification& b, double ppm) {
  if (a.protein != b.protein || a.firstResidue != b.firstResidue || a.lastResidue != b.lastResidue ||
      a.nTermForm != b.nTermForm || a.shifts.size() != b.shifts.size()) {
    return false;
  }
  if (std::fabs(a.proteoformMass - b.proteoformMass) > ppm * 1e-6 * std::max(a.proteoformMass, b.proteoformMass)) {
    return false;
  }
  for (std::size_t i = 0; i < a.shifts.size(); ++i) {
    const PlacedShift& x = a.shifts[i];
    const PlacedShift& y = b.shifts[i];
    if (x.known != y.known || x.first > y.last || y.first > x.last) return false;
    if (x.known && x.ptmIndices != y.ptmIndices) return false;
  }
  return true;
}

std::vector<ProteoformGroup> groupProteoforms(const std::vector<SpectrumResult>& results,
                                              const std::vector<SearchProtein>& proteins, double fdr, double ppm) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SpectrumResult& result = results[i];
    if (identified(result, proteins, fdr)) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return results[a].best->log10EValue < results[b].best->log10EValue;
  });
  std::vector<ProteoformGroup> groups;
  for (const std::size_t i : order) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const ProteoformGroup& group) {
      return sameProteoform(*results[group.best].best, *results[i].best, ppm);
    });
    if (it == groups.end()) {
      groups.push_back({i, {}});
      it = groups.end() - 1;
    }
    it->members.push_back(i);
  }
  for (ProteoformGroup& group : groups) std::sort(group.members.begin(), group.members.end());
  return groups;
}

}  // namespace tessaline::search
