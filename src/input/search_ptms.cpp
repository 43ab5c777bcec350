/*
 * Reads PTM definitions all or nothing: the first bad line throws, so a caller never gets a
 * partial list. readSearchPtms splits each line into fields, has a DefinitionLine turn them into a
 * PtmDefinition, then checks the name against those of earlier lines. Both steps report through
 * DefinitionLine::fail, which adds the file name and line number.
 */
#include "input/search_ptms.h"

#include <map>
#include <string_view>

#include "common/input_error.h"
#include "common/number_scan.h"

namespace tessaline::search {
namespace {

constexpr std::size_t DEFINITION_FIELDS = 6;
constexpr int MAX_REGION_OFFSET = 9;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isResidueSeparator(char c) { return c == ':' || c == ','; }

// A run of separators counts as one and no word is ever empty: "S::T," split at residue separators
// gives "S" and "T". The words are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, bool (*isSeparator)(char)) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isSeparator(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// One line of the file, read into a definition or refused.
class DefinitionLine {
 public:
  DefinitionLine(const std::string& name, long number, const Config& config)
      : name_(name), number_(number), config_(config) {}

  PtmDefinition read(const std::vector<std::string_view>& fields) const {
    // Has to precede the reads of fields[0] to fields[5] below. Those go from left to right, so of
    // several bad fields the leftmost is reported.
    if (fields.size() < DEFINITION_FIELDS)
      fail(std::string("a PTM definition has ") + std::to_string(DEFINITION_FIELDS) +
           " fields (residues, mass, OPTIONAL or FIXED, region, name, display name) separated by blanks or tabs; "
           "this line has " +
           std::to_string(fields.size()));
    PtmDefinition definition;
    definition.residues = residues(fields[0]);
    if (!readWholeDouble(fields[1], definition.delta))
      fail(std::string("the mass ") + quotedForMessage(fields[1]) + " is not a number");
    definition.isOptional = optional(fields[2]) ? 1 : 0;
    region(fields[3], definition);
    definition.name = fields[4];
    definition.displayName = fields[5];
    return definition;
  }

  [[noreturn]] void fail(const std::string& message) const { throw InputError(name_, number_, message); }

 private:
  // Keeps the order and repeats of the field: "S,T:N_TERM" gives the indices of S and T, then
  // N_TERM_INDEX.
  std::vector<int> residues(std::string_view field) const {
    std::vector<int> indices;
    for (const std::string_view token : split(field, isResidueSeparator)) {
      int index = config_.labelToIndex(std::string(token));
      // The two terminus names override whatever the label lookup gave for them.
      if (token == "N_TERM") index = N_TERM_INDEX;
      if (token == "C_TERM") index = C_TERM_INDEX;
      // The gap index is refused by itself because it could come from a valid label and would pass
      // the test for negative values.
      if (index < 0 || index == GAP_INDEX)
        fail(std::string("unknown residue ") + quotedForMessage(token) + " (a residue letter, N_TERM or C_TERM)");
      indices.push_back(index);
    }
    // Reached by a field of separators alone, such as ":,", which splits into no tokens.
    if (indices.empty()) fail(std::string("no residue in ") + quotedForMessage(field));
    return indices;
  }

  bool optional(std::string_view field) const {
    // The match is exact and case matters. Other words are refused here, so false can only mean
    // FIXED.
    if (field != "OPTIONAL" && field != "FIXED")
      fail(std::string("the kind ") + quotedForMessage(field) + " is neither OPTIONAL nor FIXED");
    return field == "OPTIONAL";
  }

  void region(std::string_view field, PtmDefinition& definition) const {
    definition.regionOffset = 0;
    if (field == "ALL") {
      definition.region = PtmRegion::ALL;
    } else if (field == "N_TERM") {
      definition.region = PtmRegion::N_TERM;
    } else if (field == "C_TERM") {
      definition.region = PtmRegion::C_TERM;
    } else {
      int offset = 0;
      // The offset is compared only once the whole field has been read as a number. "-9" gives
      // region OFFSET with offset -9, "10" is refused, and "0" is an OFFSET region too, distinct
      // from the named ones.
      if (!readWholeInt(field, offset) || offset < -MAX_REGION_OFFSET || offset > MAX_REGION_OFFSET)
        fail(std::string("the region ") + quotedForMessage(field) +
             " is not ALL, N_TERM, C_TERM or a number from -9 to 9");
      definition.region = PtmRegion::OFFSET;
      definition.regionOffset = offset;
    }
  }

  // Name and config are held by reference, so the object must not outlive them; readSearchPtms
  // makes a new one for each line.
  const std::string& name_;
  long number_;
  const Config& config_;
};

}  // namespace

std::vector<PtmDefinition> readSearchPtms(std::istream& in, const std::string& name, const Config& config) {
  std::vector<PtmDefinition> ptms;
  std::map<std::string, long> nameLines;
  InputLines lines(in, name);
  while (lines.next()) {
    // The fields are views of the current line and are used up before the next call of
    // lines.next().
    const std::vector<std::string_view> fields = split(lines.text(), isBlank);
    // split returns no empty words, so front() has a character to look at. A '#' in a later field
    // starts no comment.
    if (fields.empty() || fields[0].front() == '#') continue;
    const DefinitionLine line(name, lines.number(), config);
    PtmDefinition definition = line.read(fields);
    // The first line of a name stays in the map, so the message can point back to it. This must
    // come before the definition is moved into the list.
    const auto [first, added] = nameLines.emplace(definition.name, lines.number());
    if (!added)
      line.fail(std::string("the PTM name ") + quotedForMessage(definition.name) + " is already used at line " +
                std::to_string(first->second));
    ptms.push_back(std::move(definition));
  }
  return ptms;
}

std::vector<PtmDefinition> readSearchPtmFile(const std::string& path, const Config& config) {
  std::ifstream in = openInputFile(path);
  // The path doubles as the name shown in errors.
  return readSearchPtms(in, path, config);
}

}  // namespace tessaline::search
