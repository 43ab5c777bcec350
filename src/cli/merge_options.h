// The command line of tessaline-merge.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "confidence/identified.h"

namespace tessaline::shard {

struct MergeOptions {
  std::vector<std::string> hitsPaths;
  std::string databasePath;
  std::string ptmPath;  // empty: the installed common set
  std::string outputDir;
  double fdr = search::DEFAULT_FDR;
  std::optional<double> eValue;  // an E-value cut-off instead of the FDR
  bool study = false;
  bool writeCandidates = false;
  bool localization = true;  // --no-localization: shifts on their ranges, unweighed
  bool force = false;  // old results in the folder may be replaced
};

// What the command line asks for: a merge, or an exit with a status after the
// help, the version or a usage error has been written.
struct ParsedMergeCommandLine {
  std::optional<MergeOptions> options;
  int exitStatus = 0;
};

ParsedMergeCommandLine parseMergeCommandLine(int argc, const char* const* argv);

}  // namespace tessaline::shard
