/*
 * Writes the hit, proteoform and candidate tables as tab-separated text, and decides here which
 * hits count as one proteoform. The proteoform table keeps the target hits within the FDR, sorts
 * them by significance and gathers them into groups, using sameProteoform to compare each with the
 * best hit of every group so far. Results hold indices into the context's vectors, so both must
 * come from the same search. The helpers at the top shape single cells, while the writers fix the
 * order of columns, which must match their header lines.
 */
#include "search/result_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "spectrum/fragmentation_model.h"
#include "search/proteoform_match.h"
#include "search/search_confidence.h"

namespace tessaline::search {
namespace {

std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// Four significant digits.
std::string qValueText(double q) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4g", q);
  return buffer;
}

std::string rangeText(const PlacedShift& shift) {
  // Both ends are included, and a range of one residue is written as a single number.
  return shift.first == shift.last ? std::to_string(shift.first)
                                   : std::to_string(shift.first) + "-" + std::to_string(shift.last);
}

// Tabs and line ends would break a row.
std::string cell(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // Replaced one for one, so no characters are dropped from the text.
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// The accessions of the database's other entries with this sequence.
std::string otherProteins(const SearchProtein& protein) {
  std::string text;
  for (const std::string& accession : protein.sameSequence) text += (text.empty() ? "" : ",") + accession;
  return text;
}

}  // namespace

std::string knownShiftsText(const Identification& id, const std::vector<PtmDefinition>& ptms) {
  std::string text;
  for (const PlacedShift& shift : id.shifts) {
    // Unexplained shifts go to the other column, through unexplainedShiftsText.
    if (!shift.known) continue;
    if (!text.empty()) text += ';';
    for (std::size_t i = 0; i < shift.ptmIndices.size(); ++i) {
      if (i > 0) text += '+';
      // ptmIndices point into the list of definitions the search was run with; another list would
      // give wrong names or read out of range.
      text += ptms[static_cast<std::size_t>(shift.ptmIndices[i])].displayName;
    }
    text += '@' + rangeText(shift);
  }
  return text;
}

std::string unexplainedShiftsText(const Identification& id) {
  std::string text;
  for (const PlacedShift& shift : id.shifts) {
    if (shift.known) continue;
    if (!text.empty()) text += ';';
    text += signedMass(shift.mass) + '@' + rangeText(shift);
  }
  return text;
}

// Cheap exact comparisons come first, then the mass, then the shifts pair by pair. The relation is
// symmetric but not transitive: shifts placed on 10-20, 18-30 and 28-40 can match neighbour to
// neighbour while the first and last do not. Grouping therefore depends on which hit a group is
// compared by.
bool sameProteoform(const Identification& a, const Identification& b, double ppm) {
  if (a.protein != b.protein || a.firstResidue != b.firstResidue || a.lastResidue != b.lastResidue ||
      a.nTermForm != b.nTermForm || a.shifts.size() != b.shifts.size()) {
    return false;
  }
  // The tolerance is scaled by the larger mass, so swapping a and b gives the same answer. At 10
  // ppm and 10000 Da, masses up to 0.1 Da apart agree.
  if (std::fabs(a.proteoformMass - b.proteoformMass) > ppm * 1e-6 * std::max(a.proteoformMass, b.proteoformMass)) {
    return false;
  }
  for (std::size_t i = 0; i < a.shifts.size(); ++i) {
    const PlacedShift& x = a.shifts[i];
    const PlacedShift& y = b.shifts[i];
    // Placements need only overlap, since the same shift may be located more or less closely in
    // two spectra: 20-30 and 28-40 share residues, 20-27 and 28-40 do not. Shifts are paired by
    // position, so both lists must be in the same order.
    if (x.known != y.known || x.first > y.last || y.first > x.last) return false;
    // Known shifts must name the same PTMs in the same order. Unexplained ones are not compared by
    // their own mass; only the total mass above limits them.
    if (x.known && x.ptmIndices != y.ptmIndices) return false;
  }
  return true;
}

void writePrsmTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out) {
  out << "spectrum_id\tscans\tprotein\tdecoy\tfirst_residue\tlast_residue\tproteoform\tscore\te_value\tq_value"
         "\tprecursor_mass\tproteoform_mass\tprecursor_error_ppm\tmatched_fragments\tspecific_shifts"
         "\tgeneral_shifts\tn_term_form\tprecursor_isotope_shift\tdescription\tother_proteins\trandom_matches\tcut_masses\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Spectra without a hit are left out of this table.
    if (!results[i].best) continue;
    const Identification& id = *results[i].best;
    const SearchSpectrum& spectrum = context.spectra[id.spectrum];
    const SearchProtein& protein = context.proteins[id.protein];
    // The isotope shift counts whole spacings between the measured mass and the one compared, so
    // it is removed before the error is taken.
    const double corrected = id.precursorMass - id.isotopeShift * ISOTOPE_SPACING;
    // The error is relative to the proteoform's mass, in parts per million, and is written as "NA"
    // when the hit has a general shift.
    const std::string error =
        id.generalShifts > 0 ? "NA" : fixed((corrected - id.proteoformMass) / id.proteoformMass * 1e6, 2);
    out << cell(spectrum.id) << '\t' << cell(spectrum.scans) << '\t' << protein.accession << '\t'
        << (protein.decoy ? 1 : 0) << '\t' << id.firstResidue << '\t' << id.lastResidue << '\t'
        << proformaOf(id, protein, context.ptms, context.fixed) << '\t' << id.score << '\t'
        << eValueText(id.log10EValue) << '\t' << qValueText(results[i].qValue) << '\t'
        << fixed(id.precursorMass, 4) << '\t' << fixed(id.proteoformMass, 4) << '\t' << error << '\t'
        << id.fragments.size() << '\t' << cell(knownShiftsText(id, context.ptms)) << '\t'
        << unexplainedShiftsText(id) << '\t' << nameOf(id.nTermForm) << '\t' << id.isotopeShift << '\t'
        << cell(protein.description) << '\t' << otherProteins(protein) << '\t' << fixed(id.randomMatches, 3)
        << '\t' << id.cutMasses << '\n';
  }
}

void writeProteoformTable(const ResultContext& context, const std::vector<SpectrumResult>& results,
                          std::ostream& out) {
  // Identifications from the most significant on; each joins the first group
  // whose best identification is the same proteoform.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SpectrumResult& result = results[i];
    // The hit is tested first because the other two conditions read from it or only matter with
    // it. A q-value equal to the FDR still passes.
    if (result.best && !context.proteins[result.best->protein].decoy && result.qValue <= context.fdr) {
      order.push_back(i);
    }
  }
  // A lower log10 E-value is more significant. The stable sort keeps equal hits in the order of
  // results, so the groups come out the same on each run.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return results[a].best->log10EValue < results[b].best->log10EValue;
  });
  struct Group {
    std::size_t best;  // result index
    std::vector<std::size_t> members;
  };
  std::vector<Group> groups;
  for (const std::size_t i : order) {
    // Compares with the group's best alone, not with every member, and stops at the first match,
    // so a hit joins one group only.
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
      return sameProteoform(*results[group.best].best, *results[i].best, context.ppm);
    });
    if (it == groups.end()) {
      // The new group starts without members because the hit is added below, as for an existing
      // group. Since hits arrive by significance, the one that opens a group is its best.
      // push_back may move the vector's storage, so the iterator is taken again.
      groups.push_back({i, {}});
      it = groups.end() - 1;
    }
    it->members.push_back(i);
  }
  out << "proteoform_id\tprotein\tfirst_residue\tlast_residue\tproteoform\tproteoform_mass\tbest_score\te_value"
         "\tq_value\tspectra\tspectrum_ids\tdescription\tother_proteins\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const SpectrumResult& best = results[groups[g].best];
    const Identification& id = *best.best;
    const SearchProtein& protein = context.proteins[id.protein];
    // Members were gathered by significance; the sorted copy lists their spectra in the order of
    // results instead.
    std::vector<std::size_t> members = groups[g].members;
    std::sort(members.begin(), members.end());
    std::string ids;
    for (const std::size_t member : members) {
      if (!ids.empty()) ids += ',';
      ids += cell(context.spectra[results[member].best->spectrum].id);
    }
    // Groups were opened in order of significance, so proteoform 1 has the most significant best
    // hit.
    out << g + 1 << '\t' << protein.accession << '\t' << id.firstResidue << '\t' << id.lastResidue << '\t'
        << proformaOf(id, protein, context.ptms, context.fixed) << '\t' << fixed(id.proteoformMass, 4) << '\t'
        << id.score << '\t' << eValueText(id.log10EValue) << '\t' << qValueText(best.qValue) << '\t'
        << members.size() << '\t' << ids << '\t' << cell(protein.description) << '\t' << otherProteins(protein)
        << '\n';
  }
}

void writeCandidateTable(const ResultContext& context, const std::vector<SpectrumResult>& results,
                         std::ostream& out) {
  out << "spectrum_id\trank\tprotein\tfilter_score\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    const std::vector<FilterHit>& candidates = results[i].candidates;
    for (std::size_t rank = 0; rank < candidates.size(); ++rank) {
      // The spectrum is found by the position in results, which must therefore match
      // context.spectra one to one. Ranks count from 1 in the order the candidates are stored.
      out << cell(context.spectra[i].id) << '\t' << rank + 1 << '\t'
          << context.proteins[candidates[rank].protein].accession << '\t' << candidates[rank].score << '\n';
    }
  }
}

}  // namespace tessaline::search
