/*
 * Supplies a search with its database and fragment index, reusing a prepared index file when it is
 * current. Both entry points first build an origin text from the database and settings, and
 * readCurrent compares it with the text stored in the file. On a match the proteins come from the
 * file; otherwise fromFasta prepares them and writeIndex stores them under that origin. When
 * loading, the FragmentIndex object is built from the proteins in both cases.
 */
#include "cli/prepared_index.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "cli/elapsed.h"
#include "cli/output_folder.h"
#include "common/file_set.h"
#include "filter/index_file.h"
#include "shard/input_fingerprint.h"

namespace tessaline::search {
namespace {

constexpr const char* TOOL = SEARCH_TOOL;

// What a prepared index must have been made from: the database's bytes and
// the settings that shape its proteins and ladders, by this version.
std::string originOf(const SearchOptions& options) {
  const shard::InputFingerprint database = shard::fingerprintOf(options.databasePath);
  std::ostringstream out;
  // The text is compared whole, so a change in the name, size, hash, either list or the version
  // makes an index stale. The PTM file is not part of it: loadDatabase passes ptmPath to
  // prepareDatabase on each load.
  out << "tessaline-search " << TESSALINE_VERSION << "\ndatabase " << database.name << ' ' << database.bytes << ' '
      << database.hash << "\nfixed-mods " << options.settings.fixedModsText << "\nn-term "
      << options.settings.nTermFormsText << '\n';
  return out.str();
}

// The index at path when it is one of `origin`; else nothing, and `why` says
// what is wrong with the file (empty: there is none).
std::optional<IndexedProteins> readCurrent(const std::string& path, const std::string& origin, std::string& why) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  // why stays empty here, which the callers take as no file yet and so print no warning.
  if (error) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  const std::optional<std::string> made = in ? indexFileOrigin(in, bytes) : std::nullopt;
  if (!made) {
    why = "not a prepared index of this version of tessaline-search";
    return std::nullopt;
  }
  if (*made != origin) {
    why = "prepared from another database or with other --fixed-mods or --n-term";
    return std::nullopt;
  }
  try {
    // Passes the bytes left after the origin has been read: a file of 1000 bytes with the stream
    // at 120 leaves 880.
    return readIndexFile(in, bytes - static_cast<std::uint64_t>(in.tellg()));
  } catch (const BinaryFormatError& broken) {
    // A damaged file is treated like a stale one, so the index is prepared again and the search
    // does not fail.
    why = std::string("a broken prepared index (") + broken.what() + ")";
    return std::nullopt;
  }
}

// Writes the index whole or not at all; the fault, or empty.
std::string writeIndex(const std::string& path, const std::string& origin, const DatabaseSide& side) {
  const PreparedDatabase& database = side.database;
  FileSet file;
  file.makeMissingFolders();
  // The writer holds side by reference, which works because the set is committed before this
  // function returns.
  file.add(path, [&](std::ostream& out) {
    writeIndexFile(out, origin, database.proteins, database.skippedProteins, countsOf(database));
  });
  return commitResults(file);
}

DatabaseSide fromFasta(const SearchOptions& options, const std::string& ptmPath) {
  DatabaseSide side;
  side.database = prepareDatabase(options.databasePath, ptmPath, options.settings);
  side.index.emplace(side.database.proteins, options.settings.nTermForms);
  return side;
}

}  // namespace

DatabaseSide loadDatabase(const SearchOptions& options, const std::string& ptmPath) {
  if (options.indexPath.empty()) return fromFasta(options, ptmPath);
  const std::string origin = originOf(options);
  std::string why;
  if (std::optional<IndexedProteins> current = readCurrent(options.indexPath, origin, why)) {
    DatabaseSide side;
    side.database = prepareDatabase(std::move(*current), ptmPath, options.settings);
    side.index.emplace(side.database.proteins, options.settings.nTermForms);
    std::cerr << TOOL << ": prepared index read from " << options.indexPath << '\n';
    return side;
  }
  if (!why.empty()) std::cerr << TOOL << ": warning: " << options.indexPath << ": " << why << "; prepared again\n";
  DatabaseSide side = fromFasta(options, ptmPath);
  // A failed write only warns: side is already complete in memory and the search can use it.
  const std::string fault = writeIndex(options.indexPath, origin, side);
  if (fault.empty()) {
    std::cerr << TOOL << ": prepared index written to " << options.indexPath << '\n';
  } else {
    std::cerr << TOOL << ": warning: the prepared index was not written: " << fault << '\n';
  }
  return side;
}

int prepareIndexOnly(const SearchOptions& options, const std::string& ptmPath) {
  const Clock::time_point started = Clock::now();
  const std::string origin = originOf(options);
  std::string why;
  // Reads the index itself, not just its origin, so a file with a damaged body is prepared again.
  if (readCurrent(options.indexPath, origin, why)) {
    std::cerr << TOOL << ": " << options.indexPath << " is the prepared index of " << options.databasePath
              << " already\n";
    return 0;
  }
  if (!why.empty()) std::cerr << TOOL << ": " << options.indexPath << ": " << why << "; prepared again\n";
  const DatabaseSide side = fromFasta(options, ptmPath);
  const std::string fault = writeIndex(options.indexPath, origin, side);
  // Unlike in loadDatabase, a failed write is an error here, since the file is the only result.
  if (!fault.empty()) {
    std::cerr << TOOL << ": " << fault << '\n';
    return 1;
  }
  std::cerr << TOOL << ": prepared index of " << options.databasePath << " (" << side.database.targets
            << " proteins and as many decoys) written to " << options.indexPath << " in " << std::fixed
            << std::setprecision(1) << secondsSince(started) << " s\n";
  return 0;
}

}  // namespace tessaline::search
