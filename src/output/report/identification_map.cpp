/*
 * Translates an identification into what layOutFragmentMap takes: the stretch of protein sequence,
 * the cuts of the matched fragments and the modification spans. Residues numbered along the
 * protein become 0-based places in the proteoform on the way. The N-terminal acetyl comes first
 * among the spans, then the shifts in their order.
 */
#include "output/report/identification_map.h"

#include "output/proforma.h"
#include "output/site_text.h"

namespace tessaline::report {
namespace {

ModificationSpan shiftSpan(const search::PlacedShift& shift, int first, const std::vector<PtmDefinition>& ptms) {
  // The group is left at its default of -1, which has the span shaded whole.
  ModificationSpan span{shift.known ? SpanKind::KNOWN : SpanKind::UNEXPLAINED, shift.first - first,
                        shift.last - first, ""};
  if (!shift.known) {
    span.label = search::signedMass(shift.mass);
    return span;
  }
  for (std::size_t i = 0; i < shift.ptmIndices.size(); ++i) {
    // Several PTMs in one shift share its span, with a label such as "Acetyl+Dimethyl".
    if (i > 0) span.label += '+';
    span.label += ptms[static_cast<std::size_t>(shift.ptmIndices[i])].displayName;
  }
  return span;
}

// The spans of shift `s`: one per site group when its sites were weighed
// (a group that several shifts share spans once, with the first of them).
void addShiftSpans(std::vector<ModificationSpan>& spans, const search::Identification& id, std::size_t s,
                   const std::vector<PtmDefinition>& ptms) {
  if (!search::shiftLocalized(id, s)) {
    spans.push_back(shiftSpan(id.shifts[s], id.firstResidue, ptms));
    return;
  }
  for (std::size_t g = 0; g < id.sites.size(); ++g) {
    const search::SiteGroup& group = id.sites[g];
    if (group.shift != static_cast<int>(s)) continue;  // another shift's, or the first of its shifts has it
    // g has to be the place in id.sites, because the detail record writes the site groups in that
    // order and the span points to one of them.
    spans.push_back({group.ptm < 0 ? SpanKind::UNEXPLAINED : SpanKind::KNOWN, group.first - id.firstResidue,
                     group.last - id.firstResidue, siteGroupLabel(group, ptms), static_cast<int>(g)});
  }
}

}  // namespace

std::string siteGroupLabel(const search::SiteGroup& group, const std::vector<PtmDefinition>& ptms) {
  std::string label = search::siteKindText(group, ptms);
  if (group.units > 1) label += " \u00d7" + std::to_string(group.units);
  return label;
}

FragmentMap fragmentMapOf(const search::Identification& id, const search::SearchProtein& protein,
                          const std::vector<PtmDefinition>& ptms) {
  const int first = id.firstResidue;
  // Residue numbers start at 1 and include both ends: 3..10 is eight characters from offset 2.
  const std::string residues = protein.sequence.substr(static_cast<std::size_t>(first - 1),
                                                       static_cast<std::size_t>(id.lastResidue - first + 1));
  std::vector<Cleavage> cleavages;
  for (const search::MatchedFragment& fragment : id.fragments) {
    cleavages.push_back({fragment.ion, fragment.position});
  }
  std::vector<ModificationSpan> spans;
  if (id.nTermForm == search::NTermForm::NME_ACETYLATION || id.nTermForm == search::NTermForm::M_ACETYLATION) {
    spans.push_back({SpanKind::N_TERMINAL, 0, 0, "Acetyl"});
  }
  for (std::size_t s = 0; s < id.shifts.size(); ++s) addShiftSpans(spans, id, s, ptms);
  return layOutFragmentMap(residues, first, cleavages, spans, MAP_ROW_LENGTH);
}

}  // namespace tessaline::report
