// Turning what the readers give into what the search uses, keeping count of
// what had to be left out and why.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "core/n_term_form.h"
#include "core/search_protein.h"
#include "core/search_settings.h"
#include "input/protein_entry.h"

namespace tessaline::search {

struct SkippedInput {
  std::string name;  // accession or spectrum ID
  long line = 0;     // where it starts in its file
  std::string reason;
  std::string kind;  // the reason without its details, for the summary
};

struct PreparedProteins {
  std::vector<SearchProtein> proteins;
  std::vector<SkippedInput> skipped;
};

// Proteins with a residue the search does not score (X, B, Z, J: see
// core/search_residues.h) or without residues are left out. A
// sequence met again is searched once, under its first entry, which lists
// the accessions of the others.
PreparedProteins prepareProteins(const std::vector<database::ProteinEntry>& entries, const Config& config);

// The distinct masses of the PTMs (within 0.0001 Da), in the order first met.
std::vector<double> distinctMasses(const std::vector<PtmDefinition>& ptms);

// The search's residue tables: those of the tessaline tool with U and O added
// (core/search_residues.h), the fixed modifications added to their residues.
Config searchConfig(const std::vector<FixedModification>& fixed);

// The PTMs the aligner places: the optional definitions, less an N-terminal
// acetyl when an N-terminal form already puts one there.
std::vector<PtmDefinition> alignedPtms(const std::vector<PtmDefinition>& ptms, const std::vector<NTermForm>& forms);

}  // namespace tessaline::search
