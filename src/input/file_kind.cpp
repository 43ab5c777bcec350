/*
 * Classifies a file by its leading bytes. Binary signatures are compared first, then the text is
 * walked line by line until the first line that is neither blank nor a comment settles the kind.
 * XML and BEGIN IONS files need a further look, at the element names or at the keys of the first
 * block. The views cut from the head are not copied, so the head must outlive the walk.
 */
#include "input/file_kind.h"

#include <fstream>

namespace tessaline::search {
namespace {

// The carriage return is included because nextLine cuts at the line feed only, which leaves it on
// CRLF lines.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Splits off the next line of `text` (without its line feed).
std::string_view nextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  // Without a line feed the rest of the text is the line, and the text becomes empty, which ends
  // the callers' loops.
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Thermo .raw: the bytes 01 A1 and "Finnigan" in UTF-16LE.
bool isThermoRaw(std::string_view head) {
  // The length is given because the text holds zero bytes, which would end it early. The literal
  // is split after \xA1 because the F would otherwise be read as another hex digit.
  constexpr std::string_view SIGNATURE("\x01\xA1" "F\0i\0n\0n\0i\0g\0a\0n\0", 18);
  return startsWith(head, SIGNATURE);
}

FileKind xmlKind(std::string_view head) {
  // The whole head is searched, since a declaration or comments may stand before the element.
  if (head.find("<mzML") != std::string_view::npos || head.find("<indexedmzML") != std::string_view::npos)
    return FileKind::MzML;
  if (head.find("<mzXML") != std::string_view::npos) return FileKind::MzXML;
  return FileKind::Unknown;
}

// The key of a KEY=VALUE line, both sides trimmed; empty for any other line.
std::string_view keyOf(std::string_view line, std::string_view& value) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  value = trimmed(line.substr(equals + 1));
  return trimmed(line.substr(0, equals));
}

// The first block of a file that begins with BEGIN IONS, as far as `text` holds it.
FileKind blockKind(std::string_view text) {
  bool pepmass = false;
  bool precursorMass = false;
  while (!text.empty()) {
    const std::string_view line = trimmed(nextLine(text));
    if (line == "END IONS") break;
    std::string_view value;
    const std::string_view key = keyOf(line, value);
    // LEVEL=1 decides at once, whatever other keys the block has.
    if (key == "LEVEL" && value == "1") return FileKind::MsalignMs1;
    pepmass = pepmass || key == "PEPMASS";
    precursorMass = precursorMass || key == "PRECURSOR_MASS";
  }
  // PEPMASS alone means MGF; with PRECURSOR_MASS too, or with neither before the block or the head
  // ends, the answer is msalign.
  return pepmass && !precursorMass ? FileKind::Mgf : FileKind::Msalign;
}

}  // namespace

FileKind fileKindOf(std::string_view head) {
  if (startsWith(head, "\x1f\x8b")) return FileKind::Gzip;
  if (isThermoRaw(head)) return FileKind::ThermoRaw;
  if (startsWith(head, "\xEF\xBB\xBF")) head.remove_prefix(3);  // a UTF-8 byte order mark
  std::string_view rest = head;
  bool comments = false;
  while (!rest.empty()) {
    const std::string_view line = trimmed(nextLine(rest));
    if (line.empty()) continue;
    if (line.front() == '>') return FileKind::Fasta;
    if (line.front() == '<') return xmlKind(head);
    if (line.front() == '#') {
      comments = true;
      continue;
    }
    if (line == "BEGIN IONS") return blockKind(rest);
    return FileKind::Unknown;
  }
  // Reached when no line decided: comments alone make the file Unknown, not Empty.
  return comments ? FileKind::Unknown : FileKind::Empty;
}

FileKind sniffFileKind(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileKind::Unknown;
  std::string head(HEAD_BYTES, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer sets eofbit and failbit but not badbit, so only badbit counts
  // as a failure.
  if (in.bad()) return FileKind::Unknown;
  // Cuts off the unused zero bytes, which would otherwise look like text in an empty file.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return fileKindOf(head);
}

bool isRawData(FileKind kind) {
  return kind == FileKind::MzML || kind == FileKind::MzXML || kind == FileKind::ThermoRaw;
}

const char* formatName(FileKind kind) {
  switch (kind) {
    case FileKind::Unknown:
      return "unknown";
    case FileKind::Empty:
      return "empty";
    case FileKind::Gzip:
      return "gzip";
    case FileKind::Fasta:
      return "FASTA";
    case FileKind::Msalign:
      return "msalign";
    case FileKind::MsalignMs1:
      return "MS1 msalign";
    case FileKind::Mgf:
      return "MGF";
    case FileKind::MzML:
      return "mzML";
    case FileKind::MzXML:
      return "mzXML";
    case FileKind::ThermoRaw:
      return "Thermo RAW";
  }
  return "unknown";
}

}  // namespace tessaline::search
