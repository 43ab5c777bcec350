// The FASTA reader of the search, from memory and from a file; a file that
// begins as gzip does is read decompressed.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "harness.h"
#include "input/fasta_reader.h"

namespace {

using tessaline::database::ProteinEntry;
using tessaline::fuzz::check;

void checkEntries(const std::vector<ProteinEntry>& entries) {
  long previousLine = 0;
  for (const ProteinEntry& entry : entries) {
    check(!entry.accession.empty(), "every entry has an accession");
    // Strict, and starting from 0: lines count from 1, and two entries cannot share a header line.
    check(entry.headerLine > previousLine, "entries in the order of the file");
    previousLine = entry.headerLine;
    for (const char c : entry.sequence) check(c >= 'A' && c <= 'Z', "sequences hold upper-case letters only");
  }
}

bool sameEntries(const std::vector<ProteinEntry>& a, const std::vector<ProteinEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].accession != b[i].accession || a[i].entryName != b[i].entryName ||
        a[i].description != b[i].description || a[i].sequence != b[i].sequence || a[i].headerLine != b[i].headerLine)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(tessaline::fuzz::asText(data, size));
  // The stream reader below gets this path as its name, so that messages which mention the source
  // can be compared with those of the file.
  const std::string path = tessaline::fuzz::writeScratchFile("db.fasta", bytes);
  std::vector<ProteinEntry> entries;
  // Stays empty when the stream reads to its end. Both outcomes below lean on that: a file that
  // reads needs it empty, a file that fails needs the same message in it.
  std::string error;
  try {
    std::istringstream in(bytes);
    entries = tessaline::database::readFasta(in, path);
    checkEntries(entries);
  } catch (const tessaline::InputError& thrown) {
    error = thrown.what();
  }
  // A gzip file is decompressed first, so it reads otherwise than its bytes.
  const bool gzip = bytes.starts_with("\x1f\x8b");
  try {
    const std::vector<ProteinEntry> fromFile = tessaline::database::readFastaFile(path);
    // Holds for a gzip file too; just the comparison with the stream is waived for it.
    checkEntries(fromFile);
    // A failing check aborts and does not throw, so the handler below cannot mistake it for a
    // reading error.
    check(gzip || (error.empty() && sameEntries(entries, fromFile)), "the file reads as the stream does");
  } catch (const tessaline::InputError& thrown) {
    check(gzip || error == thrown.what(), "the file fails as the stream does");
  }
  return 0;
}
