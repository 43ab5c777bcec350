/*
 * Checks readFasta on text held in memory and readFastaFile on paths, comparing entries field by
 * field and error messages to the letter. The tables of good and broken inputs go through the
 * helpers read and errorOf, which name their stream db.fasta, so the expected messages begin with
 * that name. Later tests swap the stream for one that throws, and the plain file for a missing
 * path, a directory or gzip data made in a ScratchDir. The last two tests read whole databases and
 * compare totals and single entries; the second is skipped when its file is absent.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "input/fasta_reader.h"
#include "support/capture.h"

namespace tessaline::database {
namespace {

namespace fs = std::filesystem;
using tessaline::testing::ScratchDir;

// The name is only a label for error messages here: the text comes from the string stream and no
// file is opened.
std::vector<ProteinEntry> read(const std::string& text) {
  std::istringstream in(text);
  return readFasta(in, "db.fasta");
}

// The message of the InputError that reading throws, or "no error".
std::string errorOf(const std::string& text) {
  // Only InputError is caught, so an exception of another type still fails the test. Text that is
  // wrongly accepted gives "no error", which shows up as an ordinary mismatch with the expected
  // message.
  try {
    read(text);
  } catch (const InputError& error) {
    return error.what();
  }
  return "no error";
}

// The expected form of one ProteinEntry. headerLine counts from 1 and includes blank lines and
// sequence lines, so in ">P1\nMK*\n>P2\nGG\n" the second entry has 3.
struct Entry {
  std::string accession, entryName, description, sequence;
  long headerLine;
};

// The size check must come first, because the loop indexes got by the positions of want. A failed
// ASSERT leaves only this function, so a caller that loops over cases goes on to its next one.
void expectEntries(const std::vector<ProteinEntry>& got, const std::vector<Entry>& want, const char* name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].accession, want[i].accession) << name << ", entry " << i;
    EXPECT_EQ(got[i].entryName, want[i].entryName) << name << ", entry " << i;
    EXPECT_EQ(got[i].description, want[i].description) << name << ", entry " << i;
    EXPECT_EQ(got[i].sequence, want[i].sequence) << name << ", entry " << i;
    EXPECT_EQ(got[i].headerLine, want[i].headerLine) << name << ", entry " << i;
  }
}

// An input and the entries it must give, in file order. An empty list means that the text is
// accepted and holds no entry, which is not an error.
struct GoodCase {
  const char* name;
  std::string text;
  std::vector<Entry> entries;
};

// The header cases fix how the first word is split: "sp|P1" gives accession P1 and no entry name,
// while "sp||NAME" has no accession to take out and so stays whole as the accession. The sequence
// cases fix what is removed (blanks, line ends, one final '*') and what is kept, such as entries
// without residues.
TEST(ReadFasta, ReadsHeadersAndSequences) {
  // 60 residues, the usual width of a FASTA line. The first case puts 6 more on the next line and
  // expects one joined sequence of 66.
  const std::string h4 = "MSGRGKGGKGLGKGGAKRHRKVLRDNIQGITKPAIRRLARRGGVKRISGLIYEETRGVLK";
  const GoodCase cases[] = {
      {"UniProt Swiss-Prot header, wrapped sequence",
       ">sp|P62805|H4_HUMAN Histone H4 OS=Homo sapiens OX=9606 GN=H4C1 PE=1 SV=2\n" + h4 + "\nVFLENV\n",
       {{"P62805", "H4_HUMAN", "Histone H4 OS=Homo sapiens OX=9606 GN=H4C1 PE=1 SV=2", h4 + "VFLENV", 1}}},
      {"UniProt TrEMBL header",
       ">tr|A0A024R161|A0A024R161_HUMAN Guanine nucleotide-binding protein\nMSS\n",
       {{"A0A024R161", "A0A024R161_HUMAN", "Guanine nucleotide-binding protein", "MSS", 1}}},
      {"plain header: the first word is the accession", ">myprotein some words\nMK\n",
       {{"myprotein", "", "some words", "MK", 1}}},
      {"plain header with a bar in its first word", ">gi|123|ref x\nMK\n", {{"gi|123|ref", "", "x", "MK", 1}}},
      {"name only", ">P1\nMK\n", {{"P1", "", "", "MK", 1}}},
      {"sp| without an entry name", ">sp|P1 d\nMK\n", {{"P1", "", "d", "MK", 1}}},
      {"sp| with an empty accession stays whole", ">sp||NAME d\nMK\n", {{"sp||NAME", "", "d", "MK", 1}}},
      {"blanks around the header and tabs between words", ">  \tP1\t desc  \t\nMK\n", {{"P1", "", "desc", "MK", 1}}},
      {"CRLF line ends", ">sp|P1|A_B d e\r\nMKV\r\nLLA\r\n>P2\r\nGG\r\n",
       {{"P1", "A_B", "d e", "MKVLLA", 1}, {"P2", "", "", "GG", 4}}},
      {"blank lines anywhere", "\n\n>P1\n\nMK\n  \n\nVL\n\n>P2\n\nGG\n\n",
       {{"P1", "", "", "MKVL", 3}, {"P2", "", "", "GG", 10}}},
      {"lower case is upper-cased", ">P1\nmkVl\n", {{"P1", "", "", "MKVL", 1}}},
      {"blanks inside a sequence line", ">P1\nMKV LLA\tGG \n", {{"P1", "", "", "MKVLLAGG", 1}}},
      {"a final '*' is dropped", ">P1\nMK*\n>P2\nGG\n", {{"P1", "", "", "MK", 1}, {"P2", "", "", "GG", 3}}},
      {"'*' alone on the last line, then blank lines", ">P1\nMK\n*\n\n", {{"P1", "", "", "MK", 1}}},
      {"'*' followed by blanks", ">P1\nMK* \n", {{"P1", "", "", "MK", 1}}},
      {"unusual letters are kept", ">P1\nXBZJUOabc\n", {{"P1", "", "", "XBZJUOABC", 1}}},
      {"no final line feed", ">P1\nMK\nVL", {{"P1", "", "", "MKVL", 1}}},
      {"no final line feed after CR", ">P1\nMK\r", {{"P1", "", "", "MK", 1}}},
      {"entries without sequence are kept", ">P1\n>P2\nMK\n>P3",
       {{"P1", "", "", "", 1}, {"P2", "", "", "MK", 2}, {"P3", "", "", "", 4}}},
      {"an empty sequence ended by '*'", ">P1\n*\n", {{"P1", "", "", "", 1}}},
      {"empty file", "", {}},
      {"blank lines only", "\n \r\n\t\n", {}},
  };
  for (const GoodCase& c : cases) expectEntries(read(c.text), c.entries, c.name);
}

// error is the complete text of what(): the stream's name, the line and the message, joined by
// colons.
struct BadCase {
  const char* name;
  std::string text;
  std::string error;
};

TEST(ReadFasta, RejectsBrokenFilesWithTheLine) {
  // The NUL case gives its length, 9 bytes, because a std::string built from a bare literal would
  // end at the NUL. The last case shows that a very long accession is cut to 60 bytes in the
  // message, with its full length added.
  const BadCase cases[] = {
      {"sequence before the first header", "MKV\n>P1\nMK\n", "db.fasta:1: sequence text before the first '>' header"},
      {"header indented", "\n >P1\nMK\n", "db.fasta:2: sequence text before the first '>' header"},
      {"'>' alone", ">P1\nMK\n>\nGG\n", "db.fasta:3: '>' without a name"},
      {"'>' with blanks only", ">P1\nMK\n> \t\r\n", "db.fasta:3: '>' without a name"},
      {"digit", ">P1\nMK\nMK1V\n", "db.fasta:3: '1' at column 3 in the sequence of 'P1' is not a letter"},
      {"digit after CRLF lines", ">sp|P9|X_Y\r\nMK\r\n\r\n42\r\n",
       "db.fasta:4: '4' at column 1 in the sequence of 'P9' is not a letter"},
      {"gap of an alignment", ">P1\nMK-V\n", "db.fasta:2: '-' at column 3 in the sequence of 'P1' is not a letter"},
      {"NUL byte", std::string(">P1\nMK\0V\n", 9),
       "db.fasta:2: '\\x00' at column 3 in the sequence of 'P1' is not a letter"},
      {"carriage return inside a line", ">P1\nMK\rVV\n",
       "db.fasta:2: lines end with CR only; convert the file to LF line ends"},
      {"byte outside ASCII", ">P1\nM\xc3\x89K\n",
       "db.fasta:2: '\\xc3' at column 2 in the sequence of 'P1' is not a letter"},
      {"'*' inside a line", ">P1\nMK*V\n", "db.fasta:2: '*' inside the sequence of 'P1' (only its end may have one)"},
      {"'*' then a later line", ">P1\nMK*\n\nVV\n", "db.fasta:2: '*' inside the sequence of 'P1' (only its end may have one)"},
      {"two '*'", ">P1\nMK**\n", "db.fasta:2: '*' inside the sequence of 'P1' (only its end may have one)"},
      {"accession of 100,000 bytes", ">" + std::string(100000, 'A') + "\nMK1\n",
       "db.fasta:2: '1' at column 3 in the sequence of '" + std::string(60, 'A') +
           "'... (100000 bytes) is not a letter"},
  };
  for (const BadCase& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.name;
}

// The note that a '*' was seen has to be cleared at the next header. If it lasted beyond P1, the
// residues of P2 would be refused as text after a stop, as "MK*" followed by "VV" is within one
// entry.
TEST(ReadFasta, AStopOnlyEndsItsOwnEntry) {
  const auto entries = read(">P1\nMK*\n>P2\nVV\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].sequence, "VV");
}

TEST(ReadFasta, TheErrorCarriesFileLineAndMessage) {
  try {
    read(">P1\n\nM7\n");
    FAIL() << "no error";
  } catch (const InputError& error) {
    EXPECT_EQ(error.file(), "db.fasta");
    EXPECT_EQ(error.line(), 3);
    EXPECT_EQ(error.message(), "'7' at column 2 in the sequence of 'P1' is not a letter");
  }
}

// Lines up to the bound of every input line (MAX_INPUT_LINE_BYTES, 1 MiB).
TEST(ReadFasta, VeryLongLines) {
  // One million bytes is below the 1 MiB bound (1,048,576), so these lines must be read whole and
  // not refused for their length.
  const std::string sequence(1'000'000, 'A');
  const std::string description(100'000, 'd');
  const auto entries = read(">P1 " + description + "\n" + sequence + "\n>P2\nMK\n");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].description, description);
  EXPECT_EQ(entries[0].sequence, sequence);
  EXPECT_EQ(entries[1].headerLine, 3);
  // The digit follows 1,000,000 letters, which makes its column 1000001. The line is still within
  // the bound, so the fault reported is the digit.
  EXPECT_EQ(errorOf(">P1\n" + sequence + "1\n"),
            "db.fasta:2: '1' at column 1000001 in the sequence of 'P1' is not a letter");
}

// A stream whose source fails after some text, as a disk read error would.
class FailingBuffer : public std::streambuf {
 public:
  // The get area has to point into text_, not into the parameter, whose content has been moved
  // away. All the text is available from the start, so underflow is called only once it is used
  // up.
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // The read functions of std::istream catch an exception from the buffer and set badbit, and they
  // do not throw it again under the default exception mask. A reader therefore has to tell a bad
  // stream from a plain end of input, or it would return the entries read so far as if they were
  // all.
  int_type underflow() override { throw std::ios_base::failure("device error"); }

 private:
  std::string text_;
};

TEST(ReadFasta, AReadErrorIsAnInputError) {
  FailingBuffer buffer(">P1\nMK\n");
  std::istream in(&buffer);
  try {
    readFasta(in, "db.fasta");
    FAIL() << "no error";
  } catch (const InputError& error) {
    // The message has no line number, unlike those for faults in the text. Both sides are C
    // strings, so EXPECT_STREQ is needed to compare characters and not pointers.
    EXPECT_STREQ(error.what(), "db.fasta: read error");
  }
}

// A directory is the less obvious case: on Linux it can be opened for reading and fails only at
// the first read. The expected message still says that it cannot be opened.
TEST(ReadFastaFile, PathsThatCannotBeRead) {
  ScratchDir scratch;
  const fs::path dir = scratch.path();
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {(dir / "missing.fasta").string(), (dir / "missing.fasta").string() + ": cannot open: No such file or directory"},
      {dir.string(), dir.string() + ": cannot open: Is a directory"},
  };
  for (const auto& c : cases) {
    try {
      readFastaFile(c.path);
      // ADD_FAILURE records the failure and goes on, so the second path is tried even if the first
      // is wrongly accepted. FAIL would leave the test.
      ADD_FAILURE() << c.path << ": no error";
    } catch (const InputError& error) {
      EXPECT_EQ(error.what(), c.error);
      EXPECT_EQ(error.line(), 0);
    }
  }
}

// Blanks are dropped from the sequence but still count for the column: in "M K 3" the digit is the
// fifth byte, though only the third one that is not blank.
TEST(ReadFastaFile, ErrorsNameThePath) {
  ScratchDir scratch;
  const fs::path path = scratch.write("fasta_reader_broken.fasta", ">P1\nMK\n>P2\nM K 3\n");
  try {
    readFastaFile(path.string());
    FAIL() << "no error";
  } catch (const InputError& error) {
    EXPECT_EQ(error.what(), path.string() + ":4: '3' at column 5 in the sequence of 'P2' is not a letter");
  }
}

// `text` gzip-compressed into a file of dir; its path.
std::string gzipFile(const ScratchDir& dir, const std::string& name, const std::string& text) {
  const std::string path = (fs::path(dir.path()) / name).string();
  const gzFile file = gzopen(path.c_str(), "wb");
  // EXPECT and not ASSERT, since the ASSERT macros return without a value and so cannot be used in
  // a function that returns a string.
  EXPECT_NE(file, nullptr) << path;
  // gzwrite takes an unsigned length and returns the number of bytes taken as an int, or 0 on an
  // error, hence the two casts.
  EXPECT_EQ(gzwrite(file, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  // gzclose writes what is still buffered and the gzip trailer, so the file is complete only after
  // this call.
  EXPECT_EQ(gzclose(file), Z_OK);
  return path;
}

// Binary mode and istreambuf_iterator keep every byte, blanks and line ends included, which
// compressed data needs. A file that cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string errorOfFile(const std::string& path) {
  try {
    readFastaFile(path);
  } catch (const InputError& error) {
    return error.what();
  }
  return "no error";
}

// Compressed, whatever its name says: read as its text would be. The example
// database is larger than one buffer of the decompression.
TEST(ReadFastaFile, AGzipCompressedFileIsReadAsItsText) {
  // The compiler joins the two literals, so TESSALINE_SOURCE_DIR has to be defined as a string
  // literal, not as a variable.
  const std::string plain = TESSALINE_SOURCE_DIR "/examples/search-h4/human_sp_top1k_with_h4.fasta";
  ScratchDir dir;
  // The name ends in .fasta although the content is gzip data, so the compression can be told only
  // from the bytes.
  const std::string compressed = gzipFile(dir, "fasta_reader_compressed.fasta", fileText(plain));
  const std::vector<ProteinEntry> want = readFastaFile(plain);
  const std::vector<ProteinEntry> got = readFastaFile(compressed);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].accession, want[i].accession) << i;
    EXPECT_EQ(got[i].sequence, want[i].sequence) << i;
    EXPECT_EQ(got[i].headerLine, want[i].headerLine) << i;
  }
  // Lines and columns in the message count in the decompressed text, so they match those of the
  // same fault in a plain file.
  const std::string broken = gzipFile(dir, "fasta_reader_compressed_broken.gz", ">P1\nMK\n>P2\nM K 3\n");
  EXPECT_EQ(errorOfFile(broken), broken + ":4: '3' at column 5 in the sequence of 'P2' is not a letter");
}

// A gzip file ends with 8 bytes, a 4-byte CRC-32 of the text and then its 4-byte length. One part
// of the test removes them and the other changes the checksum; the compressed text itself stays
// intact in both.
TEST(ReadFastaFile, BrokenCompressedDataIsAnErrorAtItsLine) {
  ScratchDir dir;
  const std::string whole = fileText(gzipFile(dir, "fasta_reader_whole.gz", ">P1\nMK\n>P2\nVV\n"));
  // Without its 8-byte trailer the stream ends early, after the 4 lines.
  const std::string cut = dir.write("cut.fasta.gz", whole.substr(0, whole.size() - 8));
  EXPECT_EQ(errorOfFile(cut), cut + ":5: the compressed data is broken (unexpected end of file)");
  // A checksum that does not match fails the read that reaches it, and none of
  // that read's text is handed on: here the whole text, from line 1.
  std::string damaged = whole;
  // The checksum fills the places size - 8 to size - 5, so size - 6 is its third byte. XOR with a
  // value other than 0 is sure to change it, whatever it was.
  damaged[damaged.size() - 6] ^= 0x55;
  const std::string path = dir.write("damaged.fasta.gz", damaged);
  EXPECT_EQ(errorOfFile(path), path + ":1: the compressed data is broken (incorrect data check)");
}

// A sum over all entries, which would show a wrapped line lost or read twice anywhere in a large
// file.
std::size_t residueCount(const std::vector<ProteinEntry>& entries) {
  std::size_t count = 0;
  for (const ProteinEntry& entry : entries) count += entry.sequence.size();
  return count;
}

// The example shipped with the search: 994 human Swiss-Prot entries and human
// histone H4 appended.
TEST(ReadFastaFile, SearchExampleDatabase) {
  const auto entries = readFastaFile(TESSALINE_SOURCE_DIR "/examples/search-h4/human_sp_top1k_with_h4.fasta");
  ASSERT_EQ(entries.size(), 995u);
  EXPECT_EQ(residueCount(entries), 747'233u + 103u);
  const ProteinEntry& h4 = entries.back();
  EXPECT_EQ(h4.accession, "P62805");
  EXPECT_EQ(h4.entryName, "H4_HUMAN");
  EXPECT_EQ(h4.description, "Histone H4 OS=Homo sapiens OX=9606 GN=H4C1 PE=1 SV=2");
  EXPECT_EQ(h4.sequence,
            "MSGRGKGGKGLGKGGAKRHRKVLRDNIQGITKPAIRRLARRGGVKRISGLIYEETRGVLK"
            "VFLENVIRDAVTYTEHAKRKTVTAMDVVYALKRQGRTLYGFGG");
  // The last header's line depends on every line before it, so one miscounted line anywhere in the
  // file would change this number.
  EXPECT_EQ(h4.headerLine, 13'935);
}

// The whole E. coli K-12 reference proteome, when the shared data is beside the
// repository.
TEST(ReadFastaFile, EscherichiaColiProteome) {
  const fs::path path =
      fs::path(TESSALINE_SOURCE_DIR) / "../shared/data/proteomes/ecoli_k12_UP000000625_83333_reviewed.fasta";
  // GTEST_SKIP leaves the test here, so a checkout without the shared data reports it as skipped
  // and not as failed.
  if (!fs::exists(path)) GTEST_SKIP() << path << " is not there";
  const auto entries = readFastaFile(path.string());
  ASSERT_EQ(entries.size(), 4'401u);
  EXPECT_EQ(residueCount(entries), 1'354'252u);
  // A set keeps one copy of each accession. Its size can equal the number of entries only if no
  // accession occurs twice.
  std::set<std::string> accessions;
  std::size_t withX = 0;
  for (const ProteinEntry& entry : entries) {
    accessions.insert(entry.accession);
    EXPECT_EQ(entry.sequence.front(), 'M') << entry.accession;
    EXPECT_TRUE(entry.entryName.ends_with("_ECOLI")) << entry.accession;
    // Counts entries that hold an X, not the X letters: a sequence with three of them adds 1.
    if (entry.sequence.find('X') != std::string::npos) ++withX;
  }
  EXPECT_EQ(accessions.size(), 4'401u);
  EXPECT_EQ(withX, 7u);
  EXPECT_EQ(entries.front().accession, "A5A612");
  EXPECT_EQ(entries.front().entryName, "YMGJ_ECOLI");
  EXPECT_EQ(entries.front().description,
            "Uncharacterized protein YmgJ OS=Escherichia coli (strain K12) OX=83333 GN=ymgJ PE=4 SV=1");
}

}  // namespace
}  // namespace tessaline::database
