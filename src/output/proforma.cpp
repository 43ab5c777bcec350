/*
 * Builds the text of a proteoform from left to right: the fixed modifications, the acetyl of the
 * N-terminal form, then the residues with each shift written after the residue or range it covers.
 * proformaOf walks the residues and the shifts side by side, while the helpers turn a shift into
 * bracketed names or signed masses.
 */
#include "output/proforma.h"

#include <cstdio>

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
  std::size_t nextShift = 0;
  for (int position = id.firstResidue; position <= id.lastResidue; ++position) {
    // Only the next shift is compared, so the shifts must be ascending by first residue and not
    // overlap; one that starts before the current position would never match and would hold back
    // those after it.
    const PlacedShift* shift = nextShift < id.shifts.size() ? &id.shifts[nextShift] : nullptr;
    if (shift && shift->first == position && shift->last > position) {
      text.push_back('(');
      // Residues count from 1: a shift on 3 to 6 takes four letters from offset 2.
      text.append(protein.sequence, static_cast<std::size_t>(position - 1),
                  static_cast<std::size_t>(shift->last - position + 1));
      text.push_back(')');
      text.append(shiftText(*shift, ptms));
      position = shift->last;
      ++nextShift;
      continue;
    }
    text += protein.sequence[static_cast<std::size_t>(position - 1)];
    if (shift && shift->first == position) {
      text += shiftText(*shift, ptms);
      ++nextShift;
    }
  }
  return text;
}

}  // namespace tessaline::search
