// A prepared database: the proteins as the search reads them (targets, then
// a decoy of each, their sequences; prefix masses left to the reader, who
// has the residue masses) and what reading its FASTA left out, written once
// and read back by every search of that database, which then builds its
// FragmentIndex from them (faster than reading the index from a cold disk:
// it is some 30 times the size of the sequences). Its origin (which
// database, read with which settings, by which version) is the caller's
// text; a file of another origin is not read.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/binary_io.h"
#include "core/search_protein.h"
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
                    const std::vector<SkippedInput>& skipped, DatabaseCounts counts);

// The origin of the index file `in` of `bytes` bytes, or nothing when it is
// not one (another kind of file, or one of another version of the format or
// another kind of machine).
std::optional<std::string> indexFileOrigin(std::istream& in, std::uint64_t bytes);

// The rest of the file after its origin, the proteins without their prefix
// masses. Throws BinaryFormatError when it is broken.
IndexedProteins readIndexFile(std::istream& in, std::uint64_t bytes);

}  // namespace tessaline::search
