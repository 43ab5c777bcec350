/*
 * Writes the outcome of a search as three tab-separated tables and holds the helpers that build
 * their cells. A writer prints its header line, then follows the indices stored in the results
 * into the context's spectra, proteins and PTMs, so those vectors must be the very ones the
 * indices were made for. Header and row are written by separate statements: a new column has to go
 * into both at the same place.
 */
#include "output/result_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "output/site_text.h"
#include "output/value_text.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline::search {

std::string accessionList(const std::vector<std::string>& accessions) {
  std::string text;
  for (const std::string& accession : accessions) text += (text.empty() ? "" : ",") + accession;
  return text;
}

namespace {

// snprintf cuts the text at 63 characters rather than run past the buffer.
std::string fixed(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string rangeText(const PlacedShift& shift) {
  // A shift pinned to one residue gives a single number: 20 to 20 is "20", 74 to 91 is "74-91".
  return shift.first == shift.last ? std::to_string(shift.first)
                                   : std::to_string(shift.first) + "-" + std::to_string(shift.last);
}

// Tabs and line ends would break a row.
std::string cell(const std::string& text) {
  // Works on a copy and swaps character for character, so the length stays the same and "\r\n"
  // turns into two spaces.
  std::string out = text;
  for (char& c : out) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return out;
}

// The accessions of the database's other entries with this sequence.
std::string otherProteins(const SearchProtein& protein) { return accessionList(protein.sameSequence); }

// What the msalign file said of the spectrum and of the precursor the hit
// explains, as written: retention time, charge, m/z, peaks, intensity,
// feature, file.
std::string spectrumDetailCells(const SearchSpectrum& spectrum, std::size_t precursor) {
  // Stands in when the precursor has no details of its own, so that the row still gets its seven
  // cells and later columns don't move.
  const PrecursorDetails none;
  const PrecursorDetails& details =
      precursor < spectrum.precursorDetails.size() ? spectrum.precursorDetails[precursor] : none;
  return cell(spectrum.retentionTime) + '\t' + cell(details.charge) + '\t' + cell(details.mz) + '\t' +
         std::to_string(spectrum.peaks.size()) + '\t' + cell(details.intensity) + '\t' + cell(details.featureId) +
         '\t' + cell(spectrum.file);
}

// The MS1 feature of the precursor the hit explains, from the feature file:
// its intensity and apex time.
std::string featureCells(const SearchSpectrum& spectrum, std::size_t precursor) {
  // One tab is two empty cells: the row keeps its column count without details.
  if (precursor >= spectrum.precursorDetails.size()) return "\t";
  const PrecursorDetails& details = spectrum.precursorDetails[precursor];
  return cell(details.featureIntensity) + '\t' + cell(details.featureApexTime);
}

}  // namespace

std::vector<std::string> equivalentAccessions(const SpectrumResult& result, const std::vector<SearchProtein>& proteins) {
  // Reads best without a check, so the result must have a hit. The list is a copy because the
  // equivalents are appended to it below.
  std::vector<std::string> accessions = proteins[result.best->protein].sameSequence;
  for (const std::uint32_t equivalent : result.equivalents) {
    const SearchProtein& protein = proteins[equivalent];
    accessions.push_back(protein.accession);
    accessions.insert(accessions.end(), protein.sameSequence.begin(), protein.sameSequence.end());
  }
  return accessions;
}

std::string knownShiftsText(const Identification& id, const std::vector<PtmDefinition>& ptms) {
  std::string text;
  for (const PlacedShift& shift : id.shifts) {
    // The known flag splits the shifts between this text and unexplainedShiftsText, so each shift
    // shows up in exactly one of the two columns.
    if (!shift.known) continue;
    if (!text.empty()) text += ';';
    for (std::size_t i = 0; i < shift.ptmIndices.size(); ++i) {
      // Tested on i and not on text, which may already hold earlier shifts: after "Dimethyl@20;"
      // the first name must follow without a plus.
      if (i > 0) text += '+';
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

void writePrsmTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out) {
  // The seven columns from retention_time to file are filled by spectrumDetailCells, the last two
  // by featureCells; their order here must match the order in those helpers.
  out << "spectrum_id\tscans\tprotein\tdecoy\tfirst_residue\tlast_residue\tproteoform\tscore\te_value\tq_value"
         "\tprecursor_mass\tproteoform_mass\tprecursor_error_ppm\tmatched_fragments\tspecific_shifts"
         "\tgeneral_shifts\tn_term_form\tprecursor_isotope_shift\tdescription\tother_proteins\trandom_matches\tcut_"
         "masses\tretention_time\tprecursor_charge\tprecursor_mz\tpeaks\tprecursor_intensity\tfeature_id\tfile\tbest_target_e_value\tbest_decoy_e_value"
         "\tactivation\tlocalization\tfeature_intensity\tfeature_apex_time\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    // A spectrum without a hit gets no row, so a row's position in the table is not its index in
    // results.
    if (!results[i].best) continue;
    const Identification& id = *results[i].best;
    const SearchSpectrum& spectrum = context.spectra[id.spectrum];
    const SearchProtein& protein = context.proteins[id.protein];
    // Takes the isotope shift out before the masses are compared: a shift of 1 removes one
    // spacing. The precursor_mass column still shows the uncorrected value.
    const double corrected = id.precursorMass - id.isotopeShift * ISOTOPE_SPACING;
    // Positive when the precursor is heavier than the proteoform: 10000.05 against 10000.00 is
    // 0.05 / 10000 * 1e6, written "5.00". With an unexplained shift the cell is "NA", so readers
    // of this column must expect text too.
    const std::string error =
        id.unexplainedShifts > 0 ? "NA" : fixed((corrected - id.proteoformMass) / id.proteoformMass * 1e6, 2);
    out << cell(spectrum.id) << '\t' << cell(spectrum.scans) << '\t' << protein.accession << '\t'
        << (protein.decoy ? 1 : 0) << '\t' << id.firstResidue << '\t' << id.lastResidue << '\t'
        << proformaOf(id, protein, context.ptms, context.settings.fixedMods) << '\t' << id.score << '\t'
        << eValueText(id.log10EValue) << '\t' << qValueText(results[i].qValue) << '\t' << fixed(id.precursorMass, 4)
        << '\t' << fixed(id.proteoformMass, 4) << '\t' << error << '\t' << id.fragments.size() << '\t'
        << cell(knownShiftsText(id, context.ptms)) << '\t' << unexplainedShiftsText(id) << '\t' << nameOf(id.nTermForm)
        << '\t' << id.isotopeShift << '\t' << cell(protein.description) << '\t' << otherProteins(protein) << '\t'
        << fixed(id.randomMatches, 3) << '\t' << id.cutMasses << '\t' << spectrumDetailCells(spectrum, id.precursor)
        << '\t' << optionalEValueText(results[i].bestTargetLog10EValue) << '\t'
        << optionalEValueText(results[i].bestDecoyLog10EValue) << '\t' << activationName(spectrum.activation) << '\t'
        << cell(localizationText(id, protein, context.ptms)) << '\t' << featureCells(spectrum, id.precursor) << '\n';
  }
}

void writeProteoformTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out) {
  const double ppm = context.settings.ppm;
  const std::vector<ProteoformGroup> groups = groupProteoforms(results, context.proteins, context.cutOff, ppm);
  // Unlike the grouping, this takes no cut-off. Its values are looked up by the index of a group's
  // best result, not by the group number g. Both calls get the same ppm.
  const std::vector<double> proteoformQ = proteoformQValues(results, context.proteins, ppm);
  out << "proteoform_id\tprotein\tfirst_residue\tlast_residue\tproteoform\tproteoform_mass\tbest_score\te_value"
         "\tq_value\tproteoform_q_value\tspectra\tspectrum_ids\tdescription\tother_proteins\tequivalent_proteins\n";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const SpectrumResult& best = results[groups[g].best];
    // Neither this nor the loop over the members checks for a hit, so groups may hold only results
    // that have one.
    const Identification& id = *best.best;
    const SearchProtein& protein = context.proteins[id.protein];
    const std::vector<std::size_t>& members = groups[g].members;
    std::string ids;
    for (const std::size_t member : members) {
      if (!ids.empty()) ids += ',';
      ids += cell(context.spectra[results[member].best->spectrum].id);
    }
    // The proteoform_id is the group's place in the list counted from 1, so it changes whenever
    // the order of the groups does.
    out << g + 1 << '\t' << protein.accession << '\t' << id.firstResidue << '\t' << id.lastResidue << '\t'
        << proformaOf(id, protein, context.ptms, context.settings.fixedMods) << '\t' << fixed(id.proteoformMass, 4) << '\t'
        << id.score << '\t' << eValueText(id.log10EValue) << '\t' << qValueText(best.qValue) << '\t'
        << qValueText(proteoformQ[groups[g].best]) << '\t' << members.size() << '\t' << ids << '\t'
        << cell(protein.description) << '\t' << otherProteins(protein) << '\t'
        << accessionList(equivalentAccessions(best, context.proteins)) << '\n';
  }
}

void writeCandidateTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out) {
  out << "spectrum_id\trank\tprotein\tfilter_score\n";
  for (std::size_t i = 0; i < results.size(); ++i) {
    // Results and spectra are paired by position here, not through a hit's spectrum index, because
    // a result may have candidates but no hit. This needs results in the order of context.spectra.
    const std::vector<FilterHit>& candidates = results[i].candidates;
    // The rank is the place in the stored list plus one; nothing is sorted here, and a spectrum
    // without candidates adds no row.
    for (std::size_t rank = 0; rank < candidates.size(); ++rank) {
      out << cell(context.spectra[i].id) << '\t' << rank + 1 << '\t'
          << context.proteins[candidates[rank].protein].accession << '\t' << candidates[rank].score << '\n';
    }
  }
}

}  // namespace tessaline::search
