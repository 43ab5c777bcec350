/*
 * Builds the search's protein list, PTM lists and residue tables from what was read, leaving its
 * inputs unchanged. The Config matters to the order of calls: prepareProteins computes prefix
 * masses from the one it is given, so the fixed modifications that searchConfig adds must already
 * be in it.
 */
#include "input/search_inputs.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/search_residues.h"

namespace tessaline::search {

PreparedProteins prepareProteins(const std::vector<database::ProteinEntry>& entries, const Config& config) {
  PreparedProteins prepared;
  prepared.proteins.reserve(entries.size());
  std::unordered_map<std::string, std::size_t> seen;
  for (const database::ProteinEntry& entry : entries) {
    if (entry.sequence.empty()) {
      prepared.skipped.push_back({entry.accession, entry.headerLine, "no residues", "without residues"});
      continue;
    }
    // Tested before the lookup of repeats, so every entry with such a sequence gets its own line
    // in skipped.
    if (const std::optional<char> residue = firstUnscoredResidue(entry.sequence)) {
      prepared.skipped.push_back({entry.accession, entry.headerLine,
                                  std::string("ambiguous residue '") + *residue + "'", "with an ambiguous residue"});
      continue;
    }
    // The index is that of the protein about to be pushed. For sequences A, B, A the third entry
    // finds index 0 and only adds its accession to proteins[0].
    const auto [first, added] = seen.emplace(entry.sequence, prepared.proteins.size());
    if (!added) {
      prepared.proteins[first->second].sameSequence.push_back(entry.accession);
      continue;
    }
    SearchProtein protein;
    // Position among the kept proteins, not among the entries: skipped and repeated entries leave
    // no gap.
    protein.order = prepared.proteins.size();
    protein.accession = entry.accession;
    protein.description = entry.description;
    protein.sequence = entry.sequence;
    protein.prefixMasses = prefixMassesOf(protein.sequence, config);
    prepared.proteins.push_back(std::move(protein));
  }
  return prepared;
}

std::vector<double> distinctMasses(const std::vector<PtmDefinition>& ptms) {
  std::vector<double> masses;
  for (const PtmDefinition& ptm : ptms) {
    // Compares with kept masses only, so closeness does not chain: of 10.00000, 10.00008 and
    // 10.00016 the first and third are kept.
    const bool known =
        std::any_of(masses.begin(), masses.end(), [&](double mass) { return std::fabs(mass - ptm.delta) < 1e-4; });
    if (!known) masses.push_back(ptm.delta);
  }
  return masses;
}

Config searchConfig(const std::vector<FixedModification>& fixed) {
  Config config;
  config.buildAminoAcidTables();
  for (int i = 0; i < NUM_RESIDUE_INDICES; ++i) config.labelIndex.emplace(config.labels[i], i);
  // Comes before the modifications, so that one on U or O meets a residue already in the tables.
  addSearchResidues(config);
  for (const FixedModification& mod : fixed) {
    const int index = config.indexOfChar(mod.residue);
    // Modifications on the same residue add up. A letter without an index is passed over, since a
    // negative index would write outside the table.
    if (index >= 0) config.indexToMass[index] += mod.mass;
  }
  return config;
}

std::vector<PtmDefinition> alignedPtms(const std::vector<PtmDefinition>& ptms, const std::vector<NTermForm>& forms) {
  // One acetylating form in the list is enough, even when other forms there leave the N-terminus
  // free.
  const bool formAcetylates = std::any_of(forms.begin(), forms.end(), [](NTermForm form) {
    return form == NTermForm::NME_ACETYLATION || form == NTermForm::M_ACETYLATION;
  });
  std::vector<PtmDefinition> kept;
  for (const PtmDefinition& ptm : ptms) {
    if (ptm.isOptional != 1) continue;
    // Judged by region and mass, not by name: an acetyl with region ALL stays, whatever its
    // residues.
    if (formAcetylates && ptm.region == PtmRegion::N_TERM && std::fabs(ptm.delta - ACETYL_MASS) < 1e-3) continue;
    kept.push_back(ptm);
  }
  return kept;
}

}  // namespace tessaline::search
