// The command line of tessaline-search.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "search/n_term_form.h"
#include "search/proforma.h"

namespace tessaline::search {

struct SearchOptions {
  std::string spectraPath;
  std::string databasePath;
  std::string outputDir;  // empty: next to the spectra
  std::string ptmPath;    // empty: the installed common set
  int maxSpecific = 2;
  int maxGeneral = 1;
  double ppm = 10.0;
  unsigned threads = 0;  // 0: every core
  std::vector<NTermForm> nTermForms = {NTermForm::NONE, NTermForm::NME, NTermForm::NME_ACETYLATION,
                                       NTermForm::M_ACETYLATION};
  std::string nTermFormsText = "NONE,NME,NME_ACETYLATION,M_ACETYLATION";
  std::vector<FixedModification> fixedMods;
  std::string fixedModsText;
  double fdr = 0.01;
  std::size_t candidates = 10;
  bool writeCandidates = false;
  bool quiet = false;
};

// What the command line asks for: a search, or an exit with a status after
// the help, the version or a usage error has been written.
struct ParsedCommandLine {
  std::optional<SearchOptions> options;
  int exitStatus = 0;
};

ParsedCommandLine parseSearchCommandLine(int argc, const char* const* argv);

// "C57", "C58" or "RESIDUE:MASS" (for example "C:57.021464"), comma-separated;
// nothing (and the fault in `fault`) when an item is neither.
std::optional<std::vector<FixedModification>> parseFixedModifications(const std::string& text, std::string& fault);

}  // namespace tessaline::search
