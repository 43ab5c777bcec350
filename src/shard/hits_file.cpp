/*
 * Writes the hits of one shard of a search as lines of tab-separated fields and reads them back,
 * refusing text that breaks the format. The writer puts the header first, then skipped blocks,
 * then searched spectra with their nested lines, then a closing line of counts. The reader walks
 * the same order in one pass: a shared current line is split into fields, each parser consumes the
 * lines it expects, and the counts on a parent line say how many child lines follow. The two
 * halves share no layout table, so a field added or moved in one must be changed in the other,
 * including its expected field count.
 */
#include "shard/hits_file.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/input_error.h"
#include "common/tab_fields.h"
#include "input/msalign_checks.h"
#include "shard/hits_fields.h"

namespace tessaline::shard {
namespace {

// Far beyond the isotope errors a search corrects.
constexpr int MAX_ISOTOPE_SHIFT = 10;
// The activation setting when each spectrum is read as its file says.
constexpr std::string_view ACTIVATION_FROM_FILE = "FILE";

// One line: the keyword, then each field after a tab. Fields come already as
// text (escaped, or numbers from numberText), so nothing here depends on the
// stream's locale.
template <typename... Fields>
void writeLine(std::ostream& out, std::string_view keyword, const Fields&... fields) {
  // The keyword has no tab before it and each field has one, so splitting at tabs gives the
  // keyword as field 0 and the first value as field 1, the numbering the reader's methods use.
  out << keyword;
  ((out << '\t' << fields), ...);
  out << '\n';
}

// The role is the keyword of the line, and readInput asks for it by name, so the three inputs
// cannot be swapped unnoticed.
void writeInput(std::ostream& out, std::string_view role, const InputFingerprint& input) {
  writeLine(out, role, escapedField(input.name), numberText(input.bytes), hexText(input.hash));
}

// Joins the indices with commas, so {0, 4} becomes "0,4" and no indices give an empty field, which
// readShift takes as an empty list.
std::string ptmIndexList(const std::vector<int>& indices) {
  std::string list;
  for (const int index : indices) {
    if (!list.empty()) list += ',';
    list += numberText(index);
  }
  return list;
}

// An absent value becomes an empty field, which keeps the later fields in their places;
// optionalLog10EValue turns it back into nothing.
std::string optionalNumberText(const std::optional<double>& value) { return value ? numberText(*value) : ""; }

// Same form as ptmIndexList, with no comma after the last index: the reader treats a trailing
// comma as a fault.
std::string proteinList(const std::vector<std::uint32_t>& proteins) {
  std::string list;
  for (const std::uint32_t protein : proteins) {
    if (!list.empty()) list += ',';
    list += numberText(protein);
  }
  return list;
}

// The last two fields count the shift and fragment lines that follow. readBest relies on these
// counts and on shifts coming before fragments, as nothing else marks where either list ends.
void writeBest(std::ostream& out, const search::Identification& best) {
  writeLine(out, "best", numberText(best.spectrum), numberText(best.precursor), numberText(best.protein),
            search::nameOf(best.nTermForm), numberText(best.firstResidue), numberText(best.lastResidue),
            numberText(best.score), numberText(best.log10EValue), numberText(best.randomMatches),
            numberText(best.cutMasses), numberText(best.knownUnits), numberText(best.unexplainedShifts),
            numberText(best.isotopeShift), numberText(best.precursorMass), numberText(best.proteoformMass),
            numberText(best.shifts.size()), numberText(best.fragments.size()));
  // An unexplained shift is written with the same five fields as a known one, so readShift can
  // insist on one field count for both.
  for (const search::PlacedShift& shift : best.shifts) {
    writeLine(out, "shift", numberText(shift.first), numberText(shift.last), numberText(shift.mass),
              shift.known ? "known" : "unexplained", ptmIndexList(shift.ptmIndices));
  }
  // The peak is an index into the spectrum's peaks as written by writeSpectrum, so their order
  // must not change between the two.
  for (const search::MatchedFragment& fragment : best.fragments) {
    writeLine(out, "fragment", numberText(fragment.peak), search::ionType(fragment.ion).label, numberText(fragment.position),
              numberText(fragment.theoretical));
  }
}

// Writes parents before children: the spectrum line gives the numbers of precursors and peaks, and
// the result line the number of candidates and whether a best line follows. readSpectrum needs
// these before it reaches the lines they count.
void writeSpectrum(std::ostream& out, const ShardSpectrum& entry) {
  const search::SearchSpectrum& spectrum = entry.spectrum;
  const search::SpectrumResult& result = entry.result;
  writeLine(out, "spectrum", numberText(entry.block), numberText(spectrum.order), escapedField(spectrum.id),
            escapedField(spectrum.scans), numberText(spectrum.precursorMasses.size()),
            numberText(spectrum.peaks.size()), escapedField(spectrum.file), escapedField(spectrum.retentionTime),
            search::activationName(spectrum.activation));
  // The masses decide how many precursor lines there are. A mass with no details of its own gets
  // default ones, so that its line still has seven fields.
  for (std::size_t i = 0; i < spectrum.precursorMasses.size(); ++i) {
    const search::PrecursorDetails none;
    const search::PrecursorDetails& details = i < spectrum.precursorDetails.size() ? spectrum.precursorDetails[i] : none;
    writeLine(out, "precursor", numberText(spectrum.precursorMasses[i]), escapedField(details.charge),
              escapedField(details.mz), escapedField(details.intensity), escapedField(details.featureId),
              escapedField(details.featureIntensity), escapedField(details.featureApexTime));
  }
  for (const Peak& peak : spectrum.peaks) writeLine(out, "peak", numberText(peak.mass), numberText(peak.intensity));
  writeLine(out, "result", numberText(result.stats.fills), numberText(result.stats.tooLarge),
            numberText(result.candidates.size()), result.best ? "1" : "0", escapedField(result.problem),
            optionalNumberText(result.bestTargetLog10EValue), optionalNumberText(result.bestDecoyLog10EValue),
            proteinList(result.equivalents));
  // Candidates keep the order of the result, which is the order they have again after reading.
  for (const search::FilterHit& hit : result.candidates) {
    writeLine(out, "candidate", numberText(hit.protein), numberText(hit.score));
  }
  if (result.best) writeBest(out, *result.best);
}

using Fields = std::vector<std::string_view>;

// Half-open, as the checks treat it: 3 and 7 give "[3, 7)", which holds blocks 3 to 6.
std::string blockRange(std::size_t first, std::size_t end) {
  std::string range = "[";
  range += numberText(first);
  range += ", ";
  range += numberText(end);
  range += ')';
  return range;
}

// A one-pass reader with one line of state: nextLine replaces the current line and its fields, and
// all field helpers look at that line. The parsers for skipped, spectrum and end lines start with
// their line already current, since read() had to see the keyword to choose them; those using
// expectLine fetch their own.
class HitsReader {
 public:
  // lines_ gets the parameter and not path_, which is declared after lines_ and so is not
  // constructed yet at that point.
  HitsReader(std::istream& in, const std::string& path) : in_(in), lines_(in, path), path_(path) {}

  // Loops until the end line, so a file without one fails in nextLine instead of yielding a
  // partial result. The lists built so far are passed to the parsers, which check each new block
  // against them.
  HitsFile read() {
    HitsFile hits;
    readHeader(hits);
    for (;;) {
      nextLine();
      if (keyword() == "skipped") {
        // Skipped lines must all come first: readSpectrum searches the finished skipped list for
        // its block, and a later addition would escape that check.
        if (!hits.spectra.empty()) fail("skipped line after the spectra");
        hits.skipped.push_back(readSkipped(hits));
      } else if (keyword() == "spectrum") {
        hits.spectra.push_back(readSpectrum(hits));
      } else if (keyword() == "end") {
        break;
      } else {
        fail("expected a skipped, spectrum or end line, found " + quotedForMessage(keyword()));
      }
    }
    // The end line is still the current one here, and readEnd reads its counts from it.
    readEnd(hits);
    return hits;
  }

 private:
  // Reports the line read last, so a check made after moving on names the later line. readSpectrum
  // throws by itself where it needs an earlier one.
  [[noreturn]] void fail(const std::string& message) const { throw InputError(path_, lines_.number(), message); }

  // Quotes the raw field, still escaped, next to the line's keyword and the name of the value.
  [[noreturn]] void failField(std::size_t i, std::string_view what) const {
    fail("malformed " + std::string(keyword()) + " line: " + std::string(what) + " " + quotedForMessage(fields_[i]));
  }

  std::string_view keyword() const { return fields_.front(); }

  // Moves to the next line and splits it; a file that ends first was cut short.
  void nextLine() {
    if (!lines_.next()) {
      if (lines_.number() == 0) throw InputError(path_, 0, "empty file, not a tessaline hits file");
      throw InputError(
          path_, 0, "ends after line " + numberText(lines_.number()) + " without its end line: the file is cut short");
    }
    // The fields are views of the line's text, so they must be converted or copied before the next
    // line is read.
    splitTabFields(lines_.text(), fields_);
  }

  // Must come before fields are used by number, since the helpers index fields_ without a bounds
  // check.
  void requireFieldCount(std::size_t count) const {
    if (fields_.size() != count + 1) {
      fail("malformed " + std::string(keyword()) + " line: " + numberText(fields_.size() - 1) +
           " fields after the keyword, expected " + numberText(count));
    }
  }

  // Moves to the next line, which must be a `name` line with `count` fields.
  void expectLine(std::string_view name, std::size_t count) {
    nextLine();
    // The keyword is compared before the fields are counted, so a missing line is reported as such
    // and not as a wrong number of fields.
    if (keyword() != name) fail("expected a " + std::string(name) + " line, found " + quotedForMessage(keyword()));
    requireFieldCount(count);
  }

  // The type sets the accepted range: 3000000000 is a fault for an int but fits a std::uint64_t.
  // Non-finite values are refused as well, so fields that may hold -inf go through log10EValue.
  template <typename T>
  T number(std::size_t i, std::string_view what) const {
    const std::optional<T> value = parsedNumber<T>(fields_[i]);
    if (!value) failField(i, what);
    return *value;
  }

  // Undoes escapedField; the result may therefore hold real tabs and line ends. Text meant for a
  // table row goes through cleanText instead.
  std::string text(std::size_t i, std::string_view what) const {
    std::optional<std::string> value = unescapedField(fields_[i]);
    if (!value) failField(i, what);
    return std::move(*value);
  }

  // A log10 E-value: a number, or -inf for a hit no random match could make.
  double log10EValue(std::size_t i, std::string_view what) const {
    // The exact text "-inf" is tested first because parsedNumber rejects every infinity. "inf" and
    // "nan" still fail.
    return fields_[i] == "-inf" ? -std::numeric_limits<double>::infinity() : number<double>(i, what);
  }

  std::optional<double> optionalLog10EValue(std::size_t i, std::string_view what) const {
    if (fields_[i].empty()) return std::nullopt;
    return log10EValue(i, what);
  }

  // Protein indices separated by commas; none when the field is empty.
  std::vector<std::uint32_t> proteins(std::size_t i, std::string_view what) const {
    std::vector<std::uint32_t> list;
    const std::string_view field = fields_[i];
    // For "3,7" the pieces end at 1 and at the field's end, and start then passes the end and
    // stops the loop. "3,,7" fails on its empty piece, and "3,7," because its last comma is the
    // last character, which the loop would otherwise accept as the end of the list.
    for (std::size_t start = 0; start < field.size();) {
      const std::size_t comma = std::min(field.find(',', start), field.size());
      const std::optional<std::uint32_t> protein = parsedNumber<std::uint32_t>(field.substr(start, comma - start));
      if (!protein || comma + 1 == field.size()) failField(i, what);
      list.push_back(*protein);
      start = comma + 1;
    }
    return list;
  }

  // A field that names an ion type by its label.
  search::Ion ion(std::size_t i) const {
    // Compares with the labels writeBest writes, exactly and with case, so a new ion type needs no
    // change here as long as NUM_IONS covers it.
    for (std::size_t k = 0; k < search::NUM_IONS; ++k) {
      const auto candidate = static_cast<search::Ion>(k);
      if (fields_[i] == search::ionType(candidate).label) return candidate;
    }
    failField(i, "ion type");
  }

  // A field that is one of two words; true for `yes`.
  bool choice(std::size_t i, std::string_view no, std::string_view yes, std::string_view what) const {
    // A word that is neither of the two is a fault and does not count as false.
    if (fields_[i] == yes) return true;
    if (fields_[i] != no) failField(i, what);
    return false;
  }

  // Reads the lines that come once, in the fixed order writeHitsFile uses. The block range has to
  // be known before any skipped or spectrum line, as readBlock tests against it.
  void readHeader(HitsFile& hits) {
    nextLine();
    // Tested before the field count, so that a file of another kind is called that and not a
    // malformed line.
    if (keyword() != HITS_FILE_MAGIC) fail("not a tessaline hits file");
    requireFieldCount(1);
    // Compared as text before anything else is read, since the layout of the later lines depends
    // on the version.
    if (fields_[1] != numberText(HITS_FILE_VERSION)) {
      fail("hits file version " + quotedForMessage(fields_[1]) + ", this build reads version " +
           numberText(HITS_FILE_VERSION));
    }
    expectLine("tool", 1);
    hits.toolVersion = text(1, "version");
    expectLine("settings", 7);
    hits.settings.maxKnown = number<int>(1, "max specific");
    hits.settings.maxUnexplained = number<int>(2, "max general");
    hits.settings.ppm = number<double>(3, "ppm");
    // The file holds the forms as text alone, and that text is not parsed here, so the list is
    // left empty instead of keeping whatever the settings start with.
    hits.settings.nTermForms.clear();
    hits.settings.nTermFormsText = text(4, "N-terminal forms");
    hits.settings.fixedModsText = text(5, "fixed modifications");
    hits.settings.candidates = number<std::size_t>(6, "candidates");
    // With this word the activation keeps its initial value. Any other must parse and also be
    // spelled just as activationName writes it.
    if (fields_[7] != ACTIVATION_FROM_FILE) {
      hits.settings.activation = search::parseActivation(fields_[7]);
      if (!hits.settings.activation || fields_[7] != search::activationName(*hits.settings.activation))
        failField(7, "activation");
    }
    hits.inputs.spectra = readInput("spectra");
    hits.inputs.database = readInput("database");
    hits.inputs.ptms = readInput("ptms");
    expectLine("blocks", 3);
    hits.firstBlock = number<std::size_t>(1, "first block");
    hits.endBlock = number<std::size_t>(2, "end block");
    hits.runBlocks = number<std::size_t>(3, "run's blocks");
    // Equal ends are allowed: a shard [5, 5) is empty, takes no skipped or spectrum line, and
    // needs an end line with two zeros.
    if (hits.firstBlock > hits.endBlock || hits.endBlock > hits.runBlocks) {
      fail("malformed blocks line: blocks " + blockRange(hits.firstBlock, hits.endBlock) + " of a run of " +
           numberText(hits.runBlocks));
    }
  }

  InputFingerprint readInput(std::string_view role) {
    expectLine(role, 3);
    InputFingerprint input;
    input.name = text(1, "name");
    input.bytes = number<std::uint64_t>(2, "size");
    // Hashes have their own parser because they are hexadecimal with a fixed width, where number()
    // would read decimal digits.
    const std::optional<std::uint64_t> hash = parsedHex(fields_[3]);
    if (!hash) failField(3, "hash");
    input.hash = *hash;
    return input;
  }

  // A block of a skipped or searched spectrum: inside the shard, after the
  // one before it.
  std::size_t readBlock(const HitsFile& hits, std::optional<std::size_t> previous) const {
    // The block is the first field of both skipped and spectrum lines, which lets both share this
    // check.
    const std::size_t block = number<std::size_t>(1, "block");
    if (block < hits.firstBlock || block >= hits.endBlock) {
      fail("block " + numberText(block) + " outside the shard's blocks " + blockRange(hits.firstBlock, hits.endBlock));
    }
    // Strictly rising, so a repeated block fails too: after block 12, 12 is refused and 13
    // accepted. Gaps are allowed at this point and show up in readEnd's total.
    if (previous && block <= *previous) {
      fail("block " + numberText(block) + " after block " + numberText(*previous) + ": blocks out of order");
    }
    return block;
  }

  ShardSkipped readSkipped(const HitsFile& hits) {
    requireFieldCount(5);
    ShardSkipped entry;
    // Compared with the last skipped block alone. Skipped and searched blocks each rise on their
    // own and may interleave, such as 1 and 4 skipped with 2 and 3 searched.
    entry.block = readBlock(hits, hits.skipped.empty() ? std::nullopt : std::optional(hits.skipped.back().block));
    entry.skipped.name = text(2, "name");
    entry.skipped.line = number<long>(3, "line");
    entry.skipped.reason = text(4, "reason");
    entry.skipped.kind = text(5, "kind");
    return entry;
  }

  // A text field copied into the tables: no control character (a tab or a
  // line end would break a row).
  std::string cleanText(std::size_t i, std::string_view what) const {
    // Unescaping comes first, because an escaped tab looks harmless in the field and becomes a
    // control character only afterwards. The cast to unsigned char in the test keeps bytes from
    // 0x80 up, as in UTF-8 text, from counting as negative and so below 0x20.
    std::string value = text(i, what);
    if (std::any_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
      failField(i, what);
    return value;
  }

  // A detail of the msalign file, checked as its reader checks it.
  std::string detail(std::size_t i, std::string_view key) const {
    // The key selects the rule in detailFault and also names the field in the error.
    std::string value = cleanText(i, key);
    if (!search::detailFault(key, value).empty()) failField(i, key);
    return value;
  }

  // For numbers stored as int that cannot be negative; the sign is checked here because the type
  // lets it through.
  int count(std::size_t i, std::string_view what) const {
    const int value = number<int>(i, what);
    if (value < 0) failField(i, what);
    return value;
  }

  double mass(std::size_t i, std::string_view what) const {
    const auto value = number<double>(i, what);
    // Zero is refused and MAX_MASS itself accepted.
    if (!(value > 0.0 && value <= search::MAX_MASS)) failField(i, what);
    return value;
  }

  // Takes a whole spectrum, from its current line to the last line that belongs to it, and leaves
  // that last line current. The next nextLine in read() then finds the following record.
  ShardSpectrum readSpectrum(const HitsFile& hits) {
    requireFieldCount(9);
    ShardSpectrum entry;
    // The order is checked against the previous searched spectrum; the overlap with skipped blocks
    // needs the separate search below, which works because that list is sorted.
    entry.block = readBlock(hits, hits.spectra.empty() ? std::nullopt : std::optional(hits.spectra.back().block));
    // Every skipped line came before the spectra, in block order.
    if (std::ranges::binary_search(hits.skipped, entry.block, {}, &ShardSkipped::block))
      fail("block " + numberText(entry.block) + " is both skipped and searched");
    search::SearchSpectrum& spectrum = entry.spectrum;
    spectrum.order = number<std::size_t>(2, "order");
    spectrum.id = cleanText(3, "id");
    spectrum.scans = cleanText(4, "scans");
    // Both counts are taken now, since the first precursor line replaces the fields.
    const auto precursors = number<std::size_t>(5, "precursor count");
    const auto peaks = number<std::size_t>(6, "peak count");
    // At least one precursor and one peak are required, and the upper limits bound the loops below
    // before they start.
    if (precursors == 0 || precursors > search::MAX_PRECURSORS) failField(5, "precursor count");
    if (peaks == 0 || peaks > search::MAX_PEAKS) failField(6, "peak count");
    spectrum.file = cleanText(7, "file");
    spectrum.retentionTime = detail(8, "RETENTION_TIME");
    const std::optional<search::Activation> activation = search::parseActivation(fields_[9]);
    if (!activation || fields_[9] != search::activationName(*activation)) failField(9, "activation");
    spectrum.activation = *activation;
    for (std::size_t i = 0; i < precursors; ++i) {
      expectLine("precursor", 7);
      // Mass and details are appended together, so after reading both vectors have the same length
      // and index i means the same precursor in each.
      spectrum.precursorMasses.push_back(mass(1, "mass"));
      spectrum.precursorDetails.push_back({detail(2, "PRECURSOR_CHARGE"), detail(3, "PRECURSOR_MZ"),
                                           detail(4, "PRECURSOR_INTENSITY"), detail(5, "PRECURSOR_FEATURE_ID"),
                                           detail(6, "FEATURE_INTENSITY"), detail(7, "FEATURE_APEX_TIME")});
    }
    for (std::size_t i = 0; i < peaks; ++i) {
      expectLine("peak", 2);
      const Peak peak{mass(1, "mass"), number<float>(2, "intensity")};
      if (peak.intensity < 0.0f) failField(2, "intensity");
      // Equal masses are refused as well as falling ones: 500.2 after 500.2 fails, so the peaks
      // end up strictly ascending.
      if (!spectrum.peaks.empty() && peak.mass <= spectrum.peaks.back().mass) failField(1, "mass (not ascending)");
      spectrum.peaks.push_back(peak);
    }

    search::SpectrumResult& result = entry.result;
    expectLine("result", 8);
    result.stats.fills = number<std::uint64_t>(1, "fills");
    result.stats.tooLarge = number<std::uint64_t>(2, "too large");
    const auto candidates = number<std::size_t>(3, "candidate count");
    const bool best = choice(4, "0", "1", "best hit flag");
    result.problem = text(5, "problem");
    result.bestTargetLog10EValue = optionalLog10EValue(6, "best target log10 E-value");
    result.bestDecoyLog10EValue = optionalLog10EValue(7, "best decoy log10 E-value");
    result.equivalents = proteins(8, "equivalent proteins");
    // The flag and the two E-values must tell the same story: flag 1 needs at least one of them,
    // flag 0 needs both fields empty.
    if (best != (result.bestTargetLog10EValue || result.bestDecoyLog10EValue)) {
      fail(best ? "a best hit without the best target or decoy E-value"
                : "a best target or decoy E-value without a best hit");
    }
    if (!best && !result.equivalents.empty()) fail("equivalent proteins without a best hit");
    // Kept because the candidate and best lines move the reader on, while the disagreement found
    // further down concerns the E-values on this line.
    const long resultLine = lines_.number();
    // Nothing is reserved from the count, so one that is too large ends at the first line that is
    // not a candidate.
    for (std::size_t i = 0; i < candidates; ++i) {
      expectLine("candidate", 2);
      result.candidates.push_back({number<std::uint32_t>(1, "protein"), number<std::uint32_t>(2, "score")});
    }
    if (best) {
      // readBest has not fetched its line yet, so the best line is the one after the current line.
      entry.bestLine = lines_.number() + 1;
      result.best = readBest(spectrum);
      // The best hit is the better of the best target and the best decoy.
      const double winner = std::min(result.bestTargetLog10EValue.value_or(INFINITY),
                                     result.bestDecoyLog10EValue.value_or(INFINITY));
      // Exact comparison works because numbers are written in a form that reads back as the same
      // value, and two -inf are equal. With -12.5 for the target and -3 for the decoy, the best
      // line must say -12.5; an absent side counts as +infinity and cannot win.
      if (winner != result.best->log10EValue) {
        throw InputError(path_, resultLine,
                         "the best target and decoy E-values disagree with the best hit's on line " +
                             numberText(entry.bestLine));
      }
    }
    return entry;
  }

  // Needs the spectrum with its precursors and peaks already filled in, because the hit refers to
  // both by index.
  search::Identification readBest(const search::SearchSpectrum& spectrum) {
    expectLine("best", 17);
    search::Identification best;
    best.spectrum = number<std::size_t>(1, "spectrum");
    best.precursor = number<std::size_t>(2, "precursor");
    // Precursors are counted from 0, so a spectrum with two of them accepts 0 and 1.
    if (best.precursor >= spectrum.precursorMasses.size()) {
      fail("best hit of precursor " + numberText(best.precursor) + ", the spectrum has " +
           numberText(spectrum.precursorMasses.size()));
    }
    best.protein = number<std::uint32_t>(3, "protein");
    const std::optional<search::NTermForm> form = search::parseNTermForm(fields_[4]);
    if (!form) failField(4, "N-terminal form");
    best.nTermForm = *form;
    best.firstResidue = number<int>(5, "first residue");
    best.lastResidue = number<int>(6, "last residue");
    best.score = count(7, "score");
    // A hit no random match could make has an E-value of 0.
    best.log10EValue = log10EValue(8, "log10 E-value");
    best.randomMatches = number<double>(9, "random matches");
    if (best.randomMatches < 0.0) failField(9, "random matches");
    best.cutMasses = count(10, "cut masses");
    best.knownUnits = count(11, "specific units");
    best.unexplainedShifts = count(12, "general shifts");
    best.isotopeShift = number<int>(13, "isotope shift");
    if (std::abs(best.isotopeShift) > MAX_ISOTOPE_SHIFT) failField(13, "isotope shift");
    best.precursorMass = mass(14, "precursor mass");
    best.proteoformMass = number<double>(15, "proteoform mass");
    if (best.proteoformMass <= 0.0) failField(15, "proteoform mass");
    // Residues count from 1 and both ends are included, so 5 to 5 is a single residue. The
    // protein's length is not known here; faultInHitValues checks the residues against it.
    if (best.firstResidue < 1 || best.lastResidue < best.firstResidue) failField(6, "last residue");
    // Both counts must be read before the first shift or fragment line replaces the fields.
    const auto shifts = number<std::size_t>(16, "shift count");
    const auto fragments = number<std::size_t>(17, "fragment count");
    for (std::size_t i = 0; i < shifts; ++i) {
      // readShift checks the line by itself; whether the shift lies within the hit is tested here,
      // where the hit's residues are known.
      best.shifts.push_back(readShift());
      const search::PlacedShift& shift = best.shifts.back();
      if (shift.first < best.firstResidue || shift.last < shift.first || shift.last > best.lastResidue)
        fail("shift on residues " + numberText(shift.first) + "-" + numberText(shift.last) + " outside its hit's " +
             numberText(best.firstResidue) + "-" + numberText(best.lastResidue));
    }
    for (std::size_t i = 0; i < fragments; ++i) {
      expectLine("fragment", 4);
      search::MatchedFragment fragment;
      fragment.peak = number<int>(1, "peak");
      // Peaks are counted from 0, and the sign is tested before the cast to an unsigned type.
      if (fragment.peak < 0 || static_cast<std::size_t>(fragment.peak) >= spectrum.peaks.size()) {
        fail("fragment of peak " + numberText(fragment.peak) + ", the spectrum has " +
             numberText(spectrum.peaks.size()) + " peaks");
      }
      fragment.ion = ion(2);
      fragment.position = number<int>(3, "position");
      // The upper limit is the number of residues in the hit: for residues 5 to 14 that is 14 - 5
      // + 1 = 10, so positions 0 to 10 pass.
      if (fragment.position < 0 || fragment.position > best.lastResidue - best.firstResidue + 1)
        failField(3, "position");
      fragment.theoretical = mass(4, "theoretical mass");
      best.fragments.push_back(fragment);
    }
    return best;
  }

  // Checks the form of the line alone. The mass may be negative, and whether the indices fit the
  // PTM list is left to faultInReferences, as that list is not at hand here.
  search::PlacedShift readShift() {
    expectLine("shift", 5);
    search::PlacedShift shift;
    shift.first = number<int>(1, "first residue");
    shift.last = number<int>(2, "last residue");
    shift.mass = number<double>(3, "mass");
    shift.known = choice(4, "unexplained", "known", "kind");
    const std::string_view list = fields_[5];
    // The same walk as in proteins(): "0,4" gives two indices, an empty field none, and an empty
    // piece or a trailing comma is a fault.
    for (std::size_t start = 0; start < list.size();) {
      const std::size_t comma = std::min(list.find(',', start), list.size());
      const std::optional<int> index = parsedNumber<int>(list.substr(start, comma - start));
      if (!index || comma + 1 == list.size()) failField(5, "PTM indices");
      shift.ptmIndices.push_back(*index);
      start = comma + 1;
    }
    return shift;
  }

  // Compares the totals written at the end with what was read, then with the size of the shard,
  // and last makes sure that the file stops here.
  void readEnd(const HitsFile& hits) {
    requireFieldCount(2);
    const auto skipped = number<std::size_t>(1, "skipped count");
    const auto spectra = number<std::size_t>(2, "spectrum count");
    // Catches whole records lost or added in the middle, which leave every remaining line well
    // formed.
    if (skipped != hits.skipped.size() || spectra != hits.spectra.size()) {
      fail("end line counts " + numberText(skipped) + " skipped and " + numberText(spectra) +
           " spectra, the file holds " + numberText(hits.skipped.size()) + " and " + numberText(hits.spectra.size()));
    }
    // Both lists are inside the shard, in order and apart, so they hold every
    // block exactly when their sizes add up.
    if (skipped + spectra != hits.endBlock - hits.firstBlock) {
      fail("the file accounts for " + numberText(skipped + spectra) + " of the shard's " +
           numberText(hits.endBlock - hits.firstBlock) + " blocks " + blockRange(hits.firstBlock, hits.endBlock));
    }
    // A line end after the end line: a file cut inside it does not pass for whole.
    if (in_.eof()) fail("end line without its line end: the file is cut short");
    // Comes after the end-of-stream test, because this attempt to read another line reaches the
    // end of the stream itself.
    if (lines_.next()) fail("text after the end line");
  }

  // The same stream lines_ reads from, kept so that readEnd can ask whether the last line ended
  // with the file.
  std::istream& in_;
  InputLines lines_;
  std::string path_;
  Fields fields_;
};

}  // namespace

// Writes the lists as they stand, without sorting or checking. For readHitsFile to accept the
// result, skipped and searched blocks must each be in rising order, share no block, and together
// cover the range from firstBlock up to but not including endBlock.
void writeHitsFile(const HitsFile& hits, std::ostream& out) {
  writeLine(out, HITS_FILE_MAGIC, numberText(HITS_FILE_VERSION));
  writeLine(out, "tool", escapedField(hits.toolVersion));
  const search::SearchSettings& settings = hits.settings;
  writeLine(out, "settings", numberText(settings.maxKnown), numberText(settings.maxUnexplained),
            numberText(settings.ppm), escapedField(settings.nTermFormsText), escapedField(settings.fixedModsText),
            numberText(settings.candidates),
            settings.activation ? search::activationName(*settings.activation) : ACTIVATION_FROM_FILE);
  // Spectra, database, PTMs: readHeader expects this order.
  writeInput(out, "spectra", hits.inputs.spectra);
  writeInput(out, "database", hits.inputs.database);
  writeInput(out, "ptms", hits.inputs.ptms);
  writeLine(out, "blocks", numberText(hits.firstBlock), numberText(hits.endBlock), numberText(hits.runBlocks));
  for (const ShardSkipped& entry : hits.skipped) {
    const search::SkippedInput& skipped = entry.skipped;
    writeLine(out, "skipped", numberText(entry.block), escapedField(skipped.name), numberText(skipped.line),
              escapedField(skipped.reason), escapedField(skipped.kind));
  }
  for (const ShardSpectrum& entry : hits.spectra) writeSpectrum(out, entry);
  // Written last, so a file that was interrupted earlier has no end line and is refused on
  // reading.
  writeLine(out, "end", numberText(hits.skipped.size()), numberText(hits.spectra.size()));
}

// Returns a complete file or throws InputError with the path and, where one applies, the line.
HitsFile readHitsFile(std::istream& in, const std::string& path) { return HitsReader(in, path).read(); }

}  // namespace tessaline::shard
