/*
 * Builds protein entries from FASTA text by handing numbered lines to a Reader. A header line
 * opens a new entry, and the sequence lines after it extend the last one, so the order of lines is
 * what ties a sequence to its name. The file variant decides from the file's first bytes whether
 * the text goes through the decompressor. The first fault ends the read with an exception and no
 * entries are returned.
 */
#include "input/fasta_reader.h"

#include <string_view>

#include "common/input_error.h"
#include "input/file_kind.h"
#include "input/gzip_input.h"

namespace tessaline::database {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// "sp|P62805|H4_HUMAN" and "tr|...|..." name the accession and the entry name;
// any other first word is the accession itself.
void nameEntry(std::string_view firstWord, ProteinEntry& entry) {
  if (firstWord.size() > 3 && (firstWord.starts_with("sp|") || firstWord.starts_with("tr|"))) {
    const std::string_view rest = firstWord.substr(3);
    const std::size_t bar = rest.find('|');
    // For "sp|P62805|H4_HUMAN" the bar is at 6 in the rest, giving P62805 and H4_HUMAN. Without a
    // second bar the whole rest is the accession and the entry name is not set; an empty accession
    // ("sp||X") falls through to the whole word.
    const std::string_view accession = rest.substr(0, bar);
    if (!accession.empty()) {
      entry.accession = accession;
      if (bar != std::string_view::npos) entry.entryName = rest.substr(bar + 1);
      return;
    }
  }
  entry.accession = firstWord;
}

// The file being read: the entries so far, the last one still growing.
class Reader {
 public:
  explicit Reader(const std::string& name) : name_(name) {}

  void line(long number, std::string_view text) {
    // Only a '>' in the first column opens an entry; after blanks it is treated as sequence text
    // and refused there as not a letter.
    if (!text.empty() && text.front() == '>') return header(number, text.substr(1));
    if (trim(text).empty()) return;
    if (entries_.empty()) fail(number, "sequence text before the first '>' header");
    sequence(number, text);
  }

  std::vector<ProteinEntry> finish() { return std::move(entries_); }

 private:
  [[noreturn]] void fail(long number, const std::string& message) const {
    throw InputError(name_, number, message);
  }

  void header(long number, std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty()) fail(number, "'>' without a name");
    std::size_t end = 0;
    while (end < t.size() && !isBlank(t[end])) ++end;
    ProteinEntry& entry = entries_.emplace_back();
    nameEntry(t.substr(0, end), entry);
    entry.description = trim(t.substr(end));
    entry.headerLine = number;
    // The '*' of the previous sequence must not count against the new one.
    stopLine_ = 0;
  }

  // Letters are written straight into the sequence, upper-cased, in one pass
  // over the line; the sequence grows once per line.
  void sequence(long number, std::string_view text) {
    ProteinEntry& entry = entries_.back();
    std::string& residues = entry.sequence;
    std::size_t size = residues.size();
    // Makes room for the most this line can add. Skipped blanks and a '*' leave the tail unused,
    // and the final resize cuts it off.
    residues.resize(size + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (isBlank(c)) continue;
      const bool letter = isUpper(c) || isLower(c);
      if (!letter && c != '*')
        fail(number, quotedByte(c) + " at column " + std::to_string(i + 1) +
                         " in the sequence of " + quotedForMessage(entry.accession) + " is not a letter");
      // Blanks have been passed over by now, so "MK* " is fine. A letter or second '*' after the
      // stop is the fault, also on a later line, and the error names the line of the first '*'.
      if (stopLine_ != 0)
        fail(stopLine_, "'*' inside the sequence of " + quotedForMessage(entry.accession) + " (only its end may have one)");
      if (c == '*') {
        stopLine_ = number;
        continue;
      }
      residues[size++] = isLower(c) ? static_cast<char>(c - 'a' + 'A') : c;
    }
    residues.resize(size);
  }

  std::string name_;
  std::vector<ProteinEntry> entries_;
  long stopLine_ = 0;  // line of the '*' that ended the current sequence, 0 when none
};

}  // namespace

std::vector<ProteinEntry> readFasta(std::istream& in, const std::string& name) {
  Reader reader(name);
  InputLines lines(in, name);
  while (lines.next()) reader.line(lines.number(), lines.text());
  return reader.finish();
}

std::vector<ProteinEntry> readFastaFile(const std::string& path) {
  std::ifstream in = openInputFile(path);
  // Sniffing uses a stream of its own, so the position of `in` does not move and plain text is
  // read from it directly.
  if (search::sniffFileKind(path) != search::FileKind::Gzip) return readFasta(in, path);
  search::GzipInput compressed(path);
  return readFasta(compressed.stream(), path);
}

}  // namespace tessaline::database
