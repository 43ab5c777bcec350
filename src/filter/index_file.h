// A prepared index: the proteins of a database as the search reads them
// (targets, then a decoy of each), what reading its FASTA left out, and
// their FragmentIndex, written once and read back by every search of that
// database. Its origin (which database, read with which settings, by which
// version) is the caller's text; a file of another origin is not read.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/search_protein.h"
#include "filter/fragment_index.h"
#include "input/search_inputs.h"

namespace tessaline::search {

struct DatabaseCounts {
  std::size_t entriesRead = 0;   // FASTA entries
  std::size_t targets = 0;       // distinct target sequences
  std::size_t sameSequence = 0;  // entries that repeat an earlier sequence
};

struct IndexedProteins {
  std::vector<SearchProtein> proteins;
  std::vector<SkippedInput> skipped;
  DatabaseCounts counts;
};

void writeIndexFile(std::ostream& out, const std::string& origin, const std::vector<SearchProtein>& proteins,
                    const std::vector<SkippedInput>& skipped, DatabaseCounts counts, const FragmentIndex& index);

// The origin of the index file `in` of `bytes` bytes, or nothing when it is
// not one (another kind of file, or one of another version of the format or
// another kind of machine).
std::optional<std::string> indexFileOrigin(std::istream& in, std::uint64_t bytes);

struct IndexFileContents {
  IndexedProteins proteins;
  FragmentIndex index;
};

// The rest of the file after its origin. Throws BinaryFormatError when it
// is broken.
IndexFileContents readIndexFile(std::istream& in, std::uint64_t bytes);

}  // namespace tessaline::search
