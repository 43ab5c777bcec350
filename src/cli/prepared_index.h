// The database side of a search read from a prepared index when there is a
// current one, else from the FASTA file, and the index written for the next
// search of the same database (--index, --prepare-index).
#pragma once

#include <optional>
#include <string>

#include "cli/run_inputs.h"
#include "cli/search_options.h"
#include "filter/fragment_index.h"

namespace tessaline::search {

struct DatabaseSide {
  PreparedDatabase database;
  std::optional<FragmentIndex> index;  // built or read; always set when returned
};

// The database of options, with its index: read from options.indexPath when
// that file is the index of this database read with these settings, else
// prepared from the FASTA file and, with an index path, written there (a
// warning when it cannot be: the search goes on). Says on standard error
// which. Throws InputError for a database or PTM file that cannot be read
// or is broken.
DatabaseSide loadDatabase(const SearchOptions& options, const std::string& ptmPath);

// --prepare-index: writes the index of options.databasePath to
// options.indexPath unless it is current there. The exit status.
int prepareIndexOnly(const SearchOptions& options, const std::string& ptmPath);

}  // namespace tessaline::search
