/*
 * Turns the site groups of an identification into the localization text, kind first and then the
 * ranked residues, and tells whether a shift's groups were all weighed.
 */
#include "output/site_text.h"

#include <algorithm>
#include <cstdio>

#include "output/proforma.h"

namespace tessaline::search {

std::string probabilityText(double probability) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.3f", probability);
  // Stripping zeros ends at the decimal point at the latest: "0.500" becomes "0.5", "1.000"
  // becomes "1." and then "1".
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // A tiny negative value such as -0.0001 prints as "-0.000" and would end up as "-0".
  return text == "-0" ? "0" : text;
}

std::string siteKindText(const SiteGroup& group, const std::vector<PtmDefinition>& ptms) {
  // A negative ptm marks an unexplained shift and must not be used as an index.
  return group.ptm < 0 ? signedMass(group.mass) : ptms[static_cast<std::size_t>(group.ptm)].displayName;
}

std::vector<SiteProbability> rankedSites(const SiteGroup& group) {
  std::vector<SiteProbability> sites = group.sites;
  // Stable, so ties keep their order in group.sites.
  std::stable_sort(sites.begin(), sites.end(),
                   [](const SiteProbability& a, const SiteProbability& b) { return a.probability > b.probability; });
  return sites;
}

std::string localizationText(const Identification& id, const SearchProtein& protein,
                             const std::vector<PtmDefinition>& ptms) {
  std::string text;
  for (const SiteGroup& group : id.sites) {
    if (!text.empty()) text += ';';
    text += siteKindText(group, ptms) + ':';
    if (!group.localized()) {
      text += std::to_string(group.first) + '-' + std::to_string(group.last);
      continue;
    }
    bool first = true;
    for (const SiteProbability& site : rankedSites(group)) {
      if (!first) text += ',';
      first = false;
      // Residues count from 1: residue 12 is sequence[11].
      text += protein.sequence[static_cast<std::size_t>(site.residue - 1)];
      text += std::to_string(site.residue) + '=' + probabilityText(site.probability);
    }
  }
  return text;
}

bool shiftLocalized(const Identification& id, std::size_t shift) {
  // Stays false when no group covers the shift.
  bool any = false;
  for (const SiteGroup& group : id.sites) {
    if (!group.covers(shift)) continue;
    if (!group.localized()) return false;
    any = true;
  }
  return any;
}

}  // namespace tessaline::search
