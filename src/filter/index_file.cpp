/*
 * Writes a prepared database as one binary stream and reads it back in two stages. After a fixed
 * header come the origin, the counts, the skipped inputs and the proteins, and the readers take
 * the fields in just that order, so a change to the writer needs the same change in the readers
 * and a new FORMAT. indexFileOrigin reads the header and the origin, which lets a caller turn a
 * file down early; readIndexFile expects the stream to stand right after the origin and does not
 * look at the header.
 */
#include "filter/index_file.h"

#include <cstdint>

namespace tessaline::search {
namespace {

constexpr char MAGIC[] = "tessaline prepared index\n";
constexpr std::uint32_t FORMAT = 5;
// Written as a number: a machine that stores numbers the other way round
// reads it back otherwise.
constexpr std::uint32_t ORDER_MARK = 0x01020304;

// The magic text goes out without its closing zero, so the header takes 25 + 2 * 4 = 33 bytes.
std::uint64_t headerBytes() { return sizeof(MAGIC) - 1 + 2 * sizeof(std::uint32_t); }

void writeProtein(BinaryWriter& out, const SearchProtein& protein) {
  out.value<std::uint64_t>(protein.order);
  out.text(protein.accession);
  out.text(protein.description);
  out.text(protein.sequence);
  out.value<std::uint8_t>(protein.decoy ? 1 : 0);
  out.value<std::uint64_t>(protein.sameSequence.size());
  for (const std::string& accession : protein.sameSequence) out.text(accession);
}

SearchProtein readProtein(BinaryReader& in, std::size_t order) {
  SearchProtein protein;
  protein.order = static_cast<std::size_t>(in.value<std::uint64_t>());
  protein.accession = in.text();
  protein.description = in.text();
  protein.sequence = in.text();
  protein.decoy = in.value<std::uint8_t>() != 0;
  protein.sameSequence.resize(in.count(sizeof(std::uint64_t)));
  for (std::string& accession : protein.sameSequence) accession = in.text();
  // The stored order must be the protein's place in the file, because TagIndex keeps orders and
  // uses them as positions in the protein vector.
  if (protein.order != order) throw BinaryFormatError("a protein out of place");
  return protein;
}

}  // namespace

void writeIndexFile(std::ostream& out, const std::string& origin, const std::vector<SearchProtein>& proteins,
                    const std::vector<SkippedInput>& skipped, DatabaseCounts counts) {
  out.write(MAGIC, sizeof(MAGIC) - 1);
  BinaryWriter writer(out);
  writer.value(FORMAT);
  writer.value(ORDER_MARK);
  writer.text(origin);
  writer.value<std::uint64_t>(counts.entriesRead);
  writer.value<std::uint64_t>(counts.targets);
  writer.value<std::uint64_t>(counts.sameSequence);
  writer.value<std::uint64_t>(skipped.size());
  for (const SkippedInput& entry : skipped) {
    writer.text(entry.name);
    // Written with a fixed width, since long has 32 bits on some platforms and 64 on others.
    writer.value<std::int64_t>(entry.line);
    writer.text(entry.reason);
    writer.text(entry.kind);
  }
  writer.value<std::uint64_t>(proteins.size());
  for (const SearchProtein& protein : proteins) writeProtein(writer, protein);
}

std::optional<std::string> indexFileOrigin(std::istream& in, std::uint64_t bytes) {
  if (bytes < headerBytes()) return std::nullopt;
  std::string magic(sizeof(MAGIC) - 1, '\0');
  if (!in.read(magic.data(), static_cast<std::streamsize>(magic.size())) || magic != MAGIC) return std::nullopt;
  // Cannot wrap below zero: bytes is at least headerBytes() here, which is more than the magic
  // text.
  BinaryReader reader(in, bytes - magic.size());
  try {
    if (reader.value<std::uint32_t>() != FORMAT || reader.value<std::uint32_t>() != ORDER_MARK) return std::nullopt;
    return reader.text();
  } catch (const BinaryFormatError&) {
    // A file cut off within its origin counts as no index file rather than as an error.
    return std::nullopt;
  }
}

IndexedProteins readIndexFile(std::istream& in, std::uint64_t bytes) {
  BinaryReader reader(in, bytes);
  IndexedProteins proteins;
  proteins.counts.entriesRead = static_cast<std::size_t>(reader.value<std::uint64_t>());
  proteins.counts.targets = static_cast<std::size_t>(reader.value<std::uint64_t>());
  proteins.counts.sameSequence = static_cast<std::size_t>(reader.value<std::uint64_t>());
  proteins.skipped.resize(reader.count(sizeof(std::uint64_t)));
  for (SkippedInput& skipped : proteins.skipped) {
    skipped.name = reader.text();
    skipped.line = static_cast<long>(reader.value<std::int64_t>());
    skipped.reason = reader.text();
    skipped.kind = reader.text();
  }
  const std::size_t count = reader.count(sizeof(std::uint64_t));
  proteins.proteins.reserve(count);
  for (std::size_t i = 0; i < count; ++i) proteins.proteins.push_back(readProtein(reader, i));
  // Bytes left over mean that the fields and the file's length disagree, so the whole result is
  // refused, even though every protein was read.
  if (reader.left() != 0) throw BinaryFormatError("bytes past the last protein");
  return proteins;
}

}  // namespace tessaline::search
