/*
 * Turns a sequence file into residue indices, declared modifications and canonical text, and sums
 * residue masses from them. The file is taken in a fixed order: an optional ">" header, an
 * optional "#MOD" line, then sequence lines up to a blank line or the end. The mass methods look
 * residues up in the config that read stored by pointer, so that config must outlive the protein.
 */
#include "sequence/protein_sequence.h"

#include <string_view>

#include "chem/peptide.h"
#include "common/number_scan.h"
#include "common/text_file.h"

namespace tessaline {
namespace {

// Words of the modifications line are separated by blanks and tabs only.
std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Blanks at the end of the line leave an empty stretch here, which must not become a word.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// An entry "name:label:position"; each ":" or "," ends one field and a missing
// field is empty.
std::vector<std::string> splitEntryFields(const std::string& entry) {
  // Starts with one open field, so even an empty entry has a name field.
  std::vector<std::string> fields(1);
  for (const char c : entry) {
    if (c == ':' || c == ',') {
      // A third separator ends the entry, and what follows it is dropped: "a:b:3:x" gives a, b and
      // 3.
      if (fields.size() == 3) break;
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  // Pads short entries, so callers can read all three fields unchecked: "a:b" gives a, b and an
  // empty position.
  fields.resize(3);
  return fields;
}

std::string describe(SequenceFileError::Kind kind, const std::string& subject) {
  switch (kind) {
    case SequenceFileError::Kind::CannotOpen:
      return "cannot open the sequence file";
    case SequenceFileError::Kind::UnknownMod:
      return "unknown modification " + quotedForMessage(subject) + " in the #MODS line";
    case SequenceFileError::Kind::UnknownModResidue:
      return "unknown residue label " + quotedForMessage(subject) + " in the #MODS line";
  }
  return {};
}

// Appends to mods in the order written and throws at the first unknown name or label, with the
// line number it was given.
void readDeclaredMods(const Config& config, const std::string& path, const std::string& line, long lineNumber,
                      std::vector<DeclaredMod>& mods) {
  for (const std::string& word : splitWords(line)) {
    // A word of a single character ends the list, and later words are not read.
    if (word.size() < 2) break;
    // Passes over the "#MODS" tag itself, which is the first word of the line.
    if (word[0] == '#') continue;
    const std::vector<std::string> fields = splitEntryFields(word);
    DeclaredMod mod;
    mod.ptmIndex = config.findPtm(fields[0]);
    if (mod.ptmIndex == -1) {
      throw SequenceFileError(SequenceFileError::Kind::UnknownMod, path, lineNumber, fields[0]);
    }
    mod.residueIndex = config.labelToIndex(fields[1]);
    if (mod.residueIndex == -1) {
      throw SequenceFileError(SequenceFileError::Kind::UnknownModResidue, path, lineNumber, fields[1]);
    }
    std::size_t pos = 0;
    // A position that does not scan as an integer is no fault; it counts as not given.
    if (scanInt(fields[2], pos, mod.position) != ScanResult::Ok) mod.position = -1;
    mods.push_back(mod);
  }
}

}  // namespace

SequenceFileError::SequenceFileError(Kind kind, const std::string& path, long lineNumber, const std::string& subject)
    : InputError(path, lineNumber, describe(kind, subject)), kind_(kind), subject_(subject) {}

bool ProteinSequence::read(const std::string& path, const Config& readConfig) {
  config = &readConfig;
  std::vector<TextLine> lines;
  if (readTextLines(path, lines) != ReadStatus::Ok) {
    throw SequenceFileError(SequenceFileError::Kind::CannotOpen, path, 0, {});
  }
  // Tested before the clearing below, so that an empty file does not wipe residues read earlier.
  if (lines.empty()) return false;
  residues.clear();
  declaredMods.clear();
  text.clear();

  // Past the last line the reader finds nothing, which reads as an empty line.
  std::size_t current = 0;
  // lineAt returns a reference, so the empty line needs an object that lives as long as its uses.
  const std::string nothing;
  auto lineAt = [&](std::size_t index) -> const std::string& {
    return index < lines.size() ? lines[index].text : nothing;
  };
  if (!lineAt(current).empty() && lineAt(current)[0] == '>') {
    name = lineAt(current).substr(1);
    ++current;
  }
  if (lineAt(current).compare(0, 4, "#MOD") == 0) {
    readDeclaredMods(readConfig, path, lineAt(current), static_cast<long>(current) + 1, declaredMods);
    ++current;
  }
  // Runs at least once, so a file with only a header still parses one empty line.
  for (;; ++current) {
    const std::string& line = lineAt(current);
    Peptide peptide;
    peptide.parse(readConfig, line);
    residues.insert(residues.end(), peptide.residues.begin(), peptide.residues.end());
    text += peptide.toText(readConfig);
    // The size test comes first, so the ending is looked up only for a line that exists.
    const bool lastLine = current + 1 >= lines.size() || lines[current].ending.empty();
    if (line.empty() || lastLine) break;
  }
  return true;
}

// Gives one entry more than there are residues, so residues i to j (from 1) weigh out[j] -
// out[i-1]. Masses 57 and 71 give 0, 57, 128.
void ProteinSequence::prefixMasses(std::vector<double>& out) const {
  out.assign(residues.size() + 1, 0.0);
  for (std::size_t k = 0; k < residues.size(); ++k) out[k + 1] = out[k] + config->indexToMass[residues[k]];
}

// Equals the last prefix mass, without needing the table; no residues give 0.
double ProteinSequence::totalMass() const {
  double total = 0.0;
  for (const int residue : residues) total += config->indexToMass[residue];
  return total;
}

}  // namespace tessaline
