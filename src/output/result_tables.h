// The tables a search writes: prsms.tsv, every spectrum's best hit (target or
// decoy) in spectrum order, with its E-value and q-value; proteoforms.tsv, the
// proteoforms of the identifications, most significant first, with the
// spectra that support each; candidates.tsv, what the filter kept for each
// spectrum.
#pragma once

#include <ostream>
#include <vector>

#include "chem/ptm_definition.h"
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
  double fdr;                      // identifications: target hits with a q-value at most this
};

void writePrsmTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out);
void writeProteoformTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out);
void writeCandidateTable(const ResultContext& context, const std::vector<SpectrumResult>& results, std::ostream& out);

// "Dimethyl@20;Methyl+Phospho@74-91" and "+93.924@74-91": the shifts of each
// kind with the residues they may sit on.
std::string knownShiftsText(const Identification& id, const std::vector<PtmDefinition>& ptms);
std::string unexplainedShiftsText(const Identification& id);

}  // namespace tessaline::search
