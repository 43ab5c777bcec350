/*
 * Turns the lines of a PTM definition file into PtmDefinition records. Each line is split into
 * fields, lines that are no definition are skipped, and the residue, mass shift and region fields
 * go through their own readers. The residue reader depends on the label index of the Config passed
 * in, which has to be filled beforehand. Names are compared in a second pass over the finished
 * list, and Config takes over the result only when everything succeeded.
 */
#include "chem/ptm_file.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/number_scan.h"
#include "common/text_file.h"

namespace tessaline {
namespace {

constexpr int NUM_DEFINITION_FIELDS = 6;
constexpr int MAX_REGION_OFFSET = 9;

// Fields of a definition line are separated by blanks, tabs and line ends; a
// carriage return counts as blank space.
bool isFieldSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Runs of separators count as one and those at either end are ignored, so no word is ever empty:
// "A,,C:" split at residue separators gives "A" and "C". Text made up of separators alone gives an
// empty list.
std::vector<std::string> splitAt(std::string_view text, bool (*isSeparator)(char)) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

bool isResidueSeparator(char c) { return c == ':' || c == ','; }

std::string describe(PtmFileError::Kind kind, const std::string& subject) {
  switch (kind) {
    case PtmFileError::Kind::CannotOpen:
      return "cannot open the PTM file";
    case PtmFileError::Kind::UnknownResidue:
      return "unknown residue " + quotedForMessage(subject) + " in a PTM definition";
    case PtmFileError::Kind::BadRegion:
      return "bad PTM region " + quotedForMessage(subject) + " (ALL, N_TERM, C_TERM or -9 to 9)";
    case PtmFileError::Kind::RepeatedName:
      return "the PTM name " + quotedForMessage(subject) + " is already used";
  }
  return {};
}

// One line of the file with its 1-based number, as the readers of its fields see it.
struct NumberedLine {
  // A reference into the vector of lines, which must outlive this object.
  const TextLine& line;
  long number;
};

std::vector<int> readResidues(const Config& config, const std::string& path, const std::string& field,
                              const NumberedLine& at) {
  std::vector<int> residues;
  for (const std::string& token : splitAt(field, isResidueSeparator)) {
    int index = config.labelToIndex(token);
    // The two terminus names are tested before the failed lookup is reported, since they are not
    // among the one-character labels. "N_TERM:K" gives the indices 0 and 15.
    if (token == "N_TERM") {
      index = N_TERM_INDEX;
    } else if (token == "C_TERM") {
      index = C_TERM_INDEX;
    } else if (index == -1) {
      throw PtmFileError(PtmFileError::Kind::UnknownResidue, path, at.number, token, at.line.text,
                         std::string(at.line.ending));
    }
    residues.push_back(index);
  }
  return residues;
}

// A field that does not scan as a number, or is out of range, gives a shift of 0 and raises no
// error.
double readDelta(const std::string& field) {
  std::size_t pos = 0;
  double delta = 0.0;
  if (scanDouble(field, pos, delta) != ScanResult::Ok) delta = 0.0;
  return delta;
}

void readRegion(const std::string& path, const std::string& field, long lineNumber, PtmDefinition& definition) {
  definition.regionOffset = 0;
  if (field == "ALL") {
    definition.region = PtmRegion::ALL;
  } else if (field == "N_TERM") {
    definition.region = PtmRegion::N_TERM;
  } else if (field == "C_TERM") {
    definition.region = PtmRegion::C_TERM;
  } else {
    std::size_t pos = 0;
    int offset = 0;
    const ScanResult read = scanInt(field, pos, offset);
    // A field without a number is taken as offset 0 and passes the range check, whereas a number
    // too large for int is an error. So "-9" is stored as it is, "10" throws, and a word other
    // than the three names becomes OFFSET 0. The names are case-sensitive.
    if (read == ScanResult::NoNumber) offset = 0;
    if (read == ScanResult::OutOfRange || offset < -MAX_REGION_OFFSET || offset > MAX_REGION_OFFSET) {
      throw PtmFileError(PtmFileError::Kind::BadRegion, path, lineNumber, field);
    }
    definition.region = PtmRegion::OFFSET;
    definition.regionOffset = offset;
  }
}

}  // namespace

PtmFileError::PtmFileError(Kind kind, const std::string& path, long lineNumber, const std::string& subject,
                           const std::string& line, const std::string& lineEnding)
    : InputError(path, lineNumber, describe(kind, subject)),
      kind_(kind),
      subject_(subject),
      lineText_(line),
      lineEnding_(lineEnding) {}

std::vector<PtmDefinition> readPtmDefinitions(const std::string& path, const Config& config) {
  std::vector<TextLine> lines;
  if (readTextLines(path, lines) != ReadStatus::Ok) throw PtmFileError(PtmFileError::Kind::CannotOpen, path, 0, {});
  std::vector<PtmDefinition> ptms;
  std::vector<long> lineNumbers;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const NumberedLine at{lines[i], static_cast<long>(i) + 1};
    const std::vector<std::string> fields = splitAt(at.line.text, isFieldSeparator);
    // The count is tested first because a blank line has no fields[0]. The field itself has at
    // least one character, as splitAt returns no empty words. Fields past the sixth are ignored.
    if (fields.size() < NUM_DEFINITION_FIELDS || fields[0][0] == '#') continue;
    PtmDefinition definition;
    definition.residues = readResidues(config, path, fields[0], at);
    definition.delta = readDelta(fields[1]);
    definition.isOptional = fields[2] == "OPTIONAL" ? 1 : 0;
    readRegion(path, fields[3], at.number, definition);
    definition.name = fields[4];
    definition.displayName = fields[5];
    ptms.push_back(std::move(definition));
    lineNumbers.push_back(at.number);
  }
  // Names are checked once the whole file is read, so a faulty line anywhere is
  // reported before a repeated name.
  std::unordered_set<std::string_view> names;
  // The set holds views into the names stored in ptms, so the vector must not grow or change
  // during this loop.
  for (std::size_t d = 0; d < ptms.size(); ++d) {
    if (!names.insert(ptms[d].name).second) {
      throw PtmFileError(PtmFileError::Kind::RepeatedName, path, lineNumbers[d], ptms[d].name);
    }
  }
  return ptms;
}

void Config::readPtmFile(const std::string& path) {
  if (ptmsLoaded) return;
  // A throw here skips both the assignment and the flag, so a later call tries again. After a
  // success, further calls do nothing, even with another path, until ptmsLoaded is cleared.
  ptms = readPtmDefinitions(path, *this);
  ptmsLoaded = true;
}

}  // namespace tessaline
