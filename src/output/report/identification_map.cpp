/*
 * Turns an identification into the plain input of layOutFragmentMap: a residue string, cleavages
 * and labelled spans. Residue numbers of the protein, counted from 1, become offsets from the
 * proteoform's first residue, counted from 0, while cleavage positions pass through unchanged.
 */
#include "output/report/identification_map.h"

#include "output/proforma.h"

namespace tessaline::report {

FragmentMap fragmentMapOf(const search::Identification& id, const search::SearchProtein& protein,
                          const std::vector<PtmDefinition>& ptms) {
  const int first = id.firstResidue;
  // Residues 5 to 9 are substr(4, 5): the start drops by one and the length counts both ends.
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
  for (const search::PlacedShift& shift : id.shifts) {
    // In a proteoform starting at residue 5, a shift on residues 7 to 9 becomes the span 2 to 4.
    ModificationSpan span{shift.known ? SpanKind::KNOWN : SpanKind::UNEXPLAINED, shift.first - first,
                          shift.last - first, ""};
    if (shift.known) {
      // Several PTMs sharing one shift give a single span, their names joined by '+'.
      for (std::size_t i = 0; i < shift.ptmIndices.size(); ++i) {
        if (i > 0) span.label += '+';
        span.label += ptms[static_cast<std::size_t>(shift.ptmIndices[i])].displayName;
      }
    } else {
      span.label = search::signedMass(shift.mass);
    }
    spans.push_back(std::move(span));
  }
  return layOutFragmentMap(residues, first, cleavages, spans, MAP_ROW_LENGTH);
}

}  // namespace tessaline::report
