// The tables a search writes: prsms.tsv, every spectrum's best hit (target or
// decoy) in spectrum order, with its E-value and q-value and the E-values of
// the best target and the best decoy; proteoforms.tsv, the proteoforms of the
// identifications, most significant first, with the spectra that support each,
// their proteoform-level q-value and the proteins that explain the best
// spectrum as well; candidates.tsv, what the filter kept for each spectrum.
#pragma once

#include <ostream>
#include <vector>

#include "chem/ptm_definition.h"
#include "confidence/identified.h"
#include "core/search_protein.h"
#include "core/search_settings.h"
#include "core/search_spectrum.h"
#include "core/spectrum_result.h"
#include "output/proforma.h"
#include "output/proteoform_groups.h"

namespace tessaline::search {

struct ResultContext {
  const std::vector<SearchSpectrum>& spectra;
  const std::vector<SearchProtein>& proteins;
  const std::vector<PtmDefinition>& ptms;
  const SearchSettings& settings;  // its fixed modifications; proteoforms of one group weigh the same within its ppm
  CutOff cutOff;                   // identifications: target hits that pass it
};

void writePrsmTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out);
void writeProteoformTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out);
void writeCandidateTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out);

// Every other entry of the database that explains a spectrum as well as its
// best hit (confidence/best_hits.h): those with the best's very sequence, then
// each equivalent protein followed by the entries with its sequence.
std::vector<std::string> equivalentAccessions(const SpectrumResult& result, const std::vector<SearchProtein>& proteins);

// Accessions joined by commas: "P1,P2"; "" for none.
std::string accessionList(const std::vector<std::string>& accessions);

// "Dimethyl@20;Methyl+Phospho@74-91" and "+93.924@74-91": the shifts of each
// kind with the residues they may sit on.
std::string knownShiftsText(const Identification& id, const std::vector<PtmDefinition>& ptms);
std::string unexplainedShiftsText(const Identification& id);

}  // namespace tessaline::search
