#include "output/proforma.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "output/site_text.h"
#include "output/unimod_names.h"

namespace tessaline::search {
namespace {

std::string bracketed(const std::string& inside) {
  std::string text(1, '[');
  text.append(inside).push_back(']');
  return text;
}

std::string modificationText(const PtmDefinition& ptm) {
  return bracketed(unimodNameFor(ptm.displayName, ptm.delta).value_or(signedMass(ptm.delta)));
}

std::string modificationName(const SiteGroup& group, const std::vector<PtmDefinition>& ptms) {
  if (group.ptm < 0) return signedMass(group.mass);
  const PtmDefinition& ptm = ptms[static_cast<std::size_t>(group.ptm)];
  return unimodNameFor(ptm.displayName, ptm.delta).value_or(signedMass(ptm.delta));
}

// Whether a group's candidates are all as probable as each other.
bool uniform(const SiteGroup& group) {
  const auto [low, high] = std::minmax_element(group.sites.begin(), group.sites.end(),
                                               [](const SiteProbability& a, const SiteProbability& b) {
                                                 return a.probability < b.probability;
                                               });
  return probabilityText(low->probability) == probabilityText(high->probability);
}

// Whether a shift is written on its residues: it was weighed, and it is not
// an unexplained shift that the fragments place nowhere in particular (that
// one stays on its range, as one group of every residue would say no more).
bool onSites(const Identification& id, std::size_t shift) {
  if (!shiftLocalized(id, shift)) return false;
  for (const SiteGroup& group : id.sites) {
    if (group.covers(shift) && group.ptm < 0 && group.sites.size() > 1 && uniform(group))
      return false;
  }
  return true;
}

// Whether the most probable `units` residues carry the group as written
// (a probability of 1 in three decimals) and no other shows a probability.
bool sure(const std::vector<SiteProbability>& ranked, int units) {
  for (std::size_t i = 0; i < ranked.size(); ++i) {
    const std::string shown = probabilityText(ranked[i].probability);
    if (shown != (i < static_cast<std::size_t>(units) ? "1" : "0")) return false;
  }
  return true;
}

// The tags of the weighed groups, by residue: a group whose sites are sure
// as the modification itself; else, labelled #g1, #g2, ... in order, its most
// probable residues (one per unit) with the modification and their
// probability, and every other candidate whose probability shows in three
// decimals with the label and probability alone.
std::map<int, std::string> siteTags(const Identification& id, const std::vector<PtmDefinition>& ptms) {
  std::map<int, std::string> tags;
  int label = 0;
  for (const SiteGroup& group : id.sites) {
    if (!onSites(id, static_cast<std::size_t>(group.shift))) continue;
    const std::string name = modificationName(group, ptms);
    const std::vector<SiteProbability> ranked = rankedSites(group);
    if (sure(ranked, group.units)) {
      for (int u = 0; u < group.units; ++u) tags[ranked[static_cast<std::size_t>(u)].residue] += bracketed(name);
      continue;
    }
    const std::string suffix = "#g" + std::to_string(++label);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
      const std::string score = probabilityText(ranked[i].probability);
      const bool carries = i < static_cast<std::size_t>(group.units);
      if (!carries && score == "0") continue;
      tags[ranked[i].residue] += bracketed((carries ? name : "") + suffix + "(" + score + ")");
    }
  }
  return tags;
}

std::string shiftText(const PlacedShift& shift, const std::vector<PtmDefinition>& ptms) {
  if (!shift.known) return bracketed(signedMass(shift.mass));
  std::string text;
  for (const int index : shift.ptmIndices) text.append(modificationText(ptms[static_cast<std::size_t>(index)]));
  return text;
}

}  // namespace

std::string signedMass(double mass) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%+.3f", mass);
  std::string text = buffer;
  // A mass such as -0.0004 rounds to "-0.000"; it gets the same text as zero.
  if (text == "-0.000") text = "+0.000";
  return text;
}

std::string proformaOf(const Identification& id, const SearchProtein& protein, const std::vector<PtmDefinition>& ptms,
                       const std::vector<FixedModification>& fixed) {
  std::string text;
  for (const FixedModification& mod : fixed) {
    text.append("<[").append(mod.name.empty() ? signedMass(mod.mass) : mod.name).append("]@");
    text.push_back(mod.residue);
    text.push_back('>');
  }
  if (effectOn(id.nTermForm, protein.sequence).value_or(NTermFormEffect{}).acetylated) text += "[Acetyl]-";
  const std::map<int, std::string> tags = siteTags(id, ptms);
  std::size_t nextShift = 0;
  for (int position = id.firstResidue; position <= id.lastResidue; ++position) {
    while (nextShift < id.shifts.size() && onSites(id, nextShift)) ++nextShift;
    const PlacedShift* shift = nextShift < id.shifts.size() ? &id.shifts[nextShift] : nullptr;
    if (shift && shift->first == position && shift->last > position) {
      text.push_back('(');
      text.append(protein.sequence, static_cast<std::size_t>(position - 1),
                  static_cast<std::size_t>(shift->last - position + 1));
      text.push_back(')');
      text.append(shiftText(*shift, ptms));
      position = shift->last;
      ++nextShift;
      continue;
    }
    text += protein.sequence[static_cast<std::size_t>(position - 1)];
    if (const auto tag = tags.find(position); tag != tags.end()) text += tag->second;
    if (shift && shift->first == position) {
      text += shiftText(*shift, ptms);
      ++nextShift;
    }
  }
  return text;
}

}  // namespace tessaline::search
