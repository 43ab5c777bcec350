// Reading "TopDownPTMs.txt": one definition per line of at least six fields.
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "chem/config.h"
#include "common/fatal_stop.h"
#include "common/number_scan.h"
#include "common/text_file.h"

namespace tessaline {
namespace {

constexpr int NUM_DEFINITION_FIELDS = 6;
constexpr int MAX_REGION_OFFSET = 9;

// Fields of a definition line are separated by blanks, tabs and line ends; a
// carriage return counts as blank space.
bool isFieldSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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

[[noreturn]] void stopUnknownResidue(const std::string& token, const TextLine& line) {
  std::cout << "Unkown aa " << token << "  in PTM:" << std::endl;
  std::cout << line.text << line.ending << std::flush;
  std::cout << std::endl;
  pauseAndExit(1);
}

std::vector<int> readResidues(const Config& config, const std::string& field, const TextLine& line) {
  std::vector<int> residues;
  for (const std::string& token : splitAt(field, isResidueSeparator)) {
    int index = config.labelToIndex(token);
    if (token == "N_TERM") {
      index = N_TERM_INDEX;
    } else if (token == "C_TERM") {
      index = C_TERM_INDEX;
    } else if (index == -1) {
      stopUnknownResidue(token, line);
    }
    residues.push_back(index);
  }
  return residues;
}

double readDelta(const std::string& field) {
  std::size_t pos = 0;
  double delta = 0.0;
  if (scanDouble(field, pos, delta) != ScanResult::Ok) delta = 0.0;
  return delta;
}

void readRegion(const std::string& field, PtmDefinition& definition) {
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
    if (read == ScanResult::NoNumber) offset = 0;
    if (read == ScanResult::OutOfRange || offset < -MAX_REGION_OFFSET || offset > MAX_REGION_OFFSET) {
      std::cout << "Error: bad PTM region : " << field << std::endl;
      pauseAndExit(1);
    }
    definition.region = PtmRegion::OFFSET;
    definition.regionOffset = offset;
  }
}

}  // namespace

void Config::readPtmFile(const std::string& path) {
  if (ptmsLoaded) return;
  std::vector<TextLine> lines;
  if (readTextLines(path, lines) != ReadStatus::Ok) {
    std::cout << "Error: couldn't open PTM file: " << path << std::endl;
    pauseAndExit(1);
  }
  ptms.clear();
  for (const TextLine& line : lines) {
    const std::vector<std::string> fields = splitAt(line.text, isFieldSeparator);
    if (fields.size() < NUM_DEFINITION_FIELDS || fields[0][0] == '#') continue;
    PtmDefinition definition;
    definition.residues = readResidues(*this, fields[0], line);
    definition.delta = readDelta(fields[1]);
    definition.isOptional = fields[2] == "OPTIONAL" ? 1 : 0;
    readRegion(fields[3], definition);
    definition.name = fields[4];
    definition.displayName = fields[5];
    ptms.push_back(std::move(definition));
  }
  // Names are checked once the whole file is read, so a faulty line anywhere is
  // reported before a repeated name.
  std::unordered_set<std::string_view> names;
  for (const PtmDefinition& definition : ptms) {
    if (!names.insert(definition.name).second) {
      std::cout << "Error: " << definition.name << " is already used!" << std::endl;
      pauseAndExit(1);
    }
  }
  ptmsLoaded = true;
}

}  // namespace tessaline
