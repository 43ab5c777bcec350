// What a search and the merge of its shards both prepare from their inputs
// before any spectrum is looked at, and the run's summary for the report,
// filled the same way by both tools.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "core/search_protein.h"
#include "core/search_settings.h"
#include "filter/index_file.h"
#include "input/search_inputs.h"
#include "output/report/report_data.h"

namespace tessaline::search {

// The database side of a search: residue tables with the fixed modifications,
// the PTMs the aligner places, and the proteins: the targets (a repeated
// sequence searched once) followed by one decoy each.
struct PreparedDatabase {
  Config config;
  std::vector<PtmDefinition> ptms;
  std::size_t ptmsRead = 0;  // definitions in the PTM file, searched or not
  std::vector<SearchProtein> proteins;
  std::vector<SkippedInput> skippedProteins;
  std::size_t proteinsRead = 0;  // FASTA entries
  std::size_t targets = 0;       // distinct target sequences searched
  std::size_t sameSequence = 0;  // entries that repeat an earlier sequence
};

// Reads the PTM file (input/search_ptms.h), then the FASTA file. Throws
// InputError for a file that cannot be read or is broken.
PreparedDatabase prepareDatabase(const std::string& databasePath, const std::string& ptmPath,
                                 const SearchSettings& settings);

// The same with the proteins of a prepared index instead of the FASTA file
// (their prefix masses made from the residue masses).
PreparedDatabase prepareDatabase(IndexedProteins proteins, const std::string& ptmPath, const SearchSettings& settings);

// What a prepared index keeps of the database's counts.
DatabaseCounts countsOf(const PreparedDatabase& database);

// The run's summary in the report: file names without their folders.
report::ReportRun reportRunOf(const PreparedDatabase& database, const std::string& spectraFile,
                              const std::string& databaseFile, const std::string& ptmFile, std::size_t spectraRead,
                              std::size_t spectraSkipped);

}  // namespace tessaline::search
