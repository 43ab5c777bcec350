// The command line of tessaline-search.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "confidence/identified.h"
#include "core/search_settings.h"

namespace tessaline::search {

// The tool's name, as its messages begin.
inline constexpr const char* SEARCH_TOOL = "tessaline-search";

struct SearchOptions {
  std::string spectraPath;
  std::string databasePath;
  std::string outputDir;  // empty: next to the spectra
  std::string ptmPath;    // empty: the installed common set
  SearchSettings settings;
  unsigned threads = 0;  // 0: every core
  double fdr = DEFAULT_FDR;
  std::optional<double> eValue;  // an E-value cut-off instead of the FDR
  bool writeCandidates = false;
  bool localization = true;  // --no-localization: shifts on their ranges, unweighed
  std::string featuresPath;  // --features; empty: TopFD's _ms2.feature beside the spectra, when there is one
  bool noFeatures = false;   // --no-features
  bool quiet = false;
  bool force = false;  // old results in the folder may be replaced
  // A shard: only these blocks (BEGIN IONS .. END IONS) of the file, from 0,
  // end excluded; and its hits written to this file instead of the tables.
  std::size_t firstBlock = 0;
  std::size_t endBlock = static_cast<std::size_t>(-1);
  std::string blocksText;  // as given, "FIRST-LAST", 1-based
  std::string hitsPath;
  // The database's prepared index: read from, or written to, this file.
  std::string indexPath;
  bool prepareIndexOnly = false;  // write the index and stop; no spectra
};

// What the command line asks for: a search, or an exit with a status after
// the help, the version or a usage error has been written.
struct ParsedCommandLine {
  std::optional<SearchOptions> options;
  int exitStatus = 0;
};

ParsedCommandLine parseSearchCommandLine(int argc, const char* const* argv);

}  // namespace tessaline::search
