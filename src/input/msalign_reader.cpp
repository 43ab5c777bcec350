/*
 * Turns the lines of an msalign stream into one Spectrum per call of next, which trims each line
 * and hands it to header, peak or end. Framing and ID errors throw through fail and end the
 * reading, while bad values go to noteFault and reading continues. Two maps carry state between
 * lines: keys_ starts afresh at each BEGIN IONS, and idLines_ lasts as long as the reader, so an
 * ID is compared with those of all earlier blocks.
 */
#include "input/msalign_reader.h"

#include <array>
#include <string_view>

#include "common/number_scan.h"

namespace tessaline::msalign {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it lasts only as long as that buffer; text of
// blanks alone comes back empty.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next field of blank-separated columns from pos; empty when none is left.
std::string_view nextField(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  // At the end of the text start equals text.size(), which substr accepts and answers with an
  // empty view instead of throwing.
  const std::size_t start = pos;
  while (pos < text.size() && !isBlank(text[pos])) ++pos;
  return text.substr(start, pos - start);
}

// The first control byte of a value, or npos: a tab, line end or NUL would
// break the tables the value is copied into.
std::size_t controlByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Where char is signed, the bytes of UTF-8 letters are negative and would pass for values
    // below 0x20 without this cast.
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7f) return i;
  }
  return std::string_view::npos;
}

void noteFault(Spectrum& spectrum, long line, const char* kind, std::string message) {
  // A later fault never replaces an earlier one, so the order of the checks in header, peak and
  // end decides which one a block reports.
  if (!spectrum.fault) spectrum.fault = BlockFault{line, kind, std::move(message)};
}

constexpr const char* UNREADABLE = "with an unreadable value";

// Appends the ':'-separated values of text in order. False at the first value
// `read` does not take, left in `bad`.
template <typename T, typename Read>
bool readList(std::string_view text, Read read, std::vector<T>& values, std::string_view& bad) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = text.find(':', start);
    // At the last item colon is npos and the length is far too large, which substr cuts to the end
    // of the text. "1000.5:2000.7" gives "1000.5" (start 0, colon 6), then "2000.7" from start 7.
    // A trailing ':' gives one last empty item for `read` to judge.
    const std::string_view item = trim(text.substr(start, colon - start));
    T value{};
    if (!read(item, value)) {
      // Values taken before the bad item stay in `values`; the caller has to drop them.
      bad = item;
      return false;
    }
    values.push_back(value);
    if (colon == std::string_view::npos) return true;
    start = colon + 1;
  }
}

}  // namespace

MsalignReader::MsalignReader(std::istream& in, const std::string& name, HeaderCheck check, std::size_t maxPeaks)
    : lines_(in, name), check_(std::move(check)), maxPeaks_(maxPeaks) {}

void MsalignReader::fail(long line, const std::string& message) const {
  throw InputError(lines_.name(), line, message);
}

bool MsalignReader::next(Spectrum& spectrum) {
  bool inBlock = false;
  while (lines_.next()) {
    const long number = lines_.number();
    const std::string_view t = trim(lines_.text());
    if (t.empty() || t.front() == '#') continue;
    if (!inBlock) {
      if (t == "END IONS") fail(number, "END IONS without BEGIN IONS");
      if (t != "BEGIN IONS") fail(number, "text outside a BEGIN IONS ... END IONS block");
      // Callers reuse one Spectrum, so without this reset the peaks, header lines and fault of the
      // block before would carry over. When no further block begins, the spectrum keeps its former
      // contents and next returns false.
      spectrum = Spectrum{};
      spectrum.beginLine = number;
      keys_.clear();
      inBlock = true;
    } else if (t == "END IONS") {
      // May throw for the ID, so true is returned only for a block with an ID not seen before.
      end(spectrum);
      return true;
    } else if (t == "BEGIN IONS") {
      fail(number, "BEGIN IONS inside the spectrum begun at line " + std::to_string(spectrum.beginLine));
    } else if (t.find('=') != std::string_view::npos) {
      // An '=' anywhere in the line decides, so peak sees only lines without one.
      header(number, t, spectrum);
    } else {
      peak(number, t, spectrum);
    }
  }
  if (inBlock) fail(spectrum.beginLine, "BEGIN IONS without END IONS");
  return false;
}

void MsalignReader::header(long number, std::string_view text, Spectrum& spectrum) {
  const std::size_t eq = text.find('=');
  // The line is stored before any check, so header also holds refused values. The reference stays
  // good because nothing more is appended during this call.
  const HeaderField& field = spectrum.header.emplace_back(
      HeaderField{std::string(trim(text.substr(0, eq))), std::string(trim(text.substr(eq + 1))), number});
  // A null check makes an empty std::function, and calling that would throw.
  if (check_) check_(field);
  const std::string& key = field.key;
  const std::string& value = field.value;

  // An index is kept rather than a pointer, since later lines can make the header vector move its
  // elements. emplace leaves an existing entry alone, so each repeat is compared with the key's
  // first line.
  const auto [first, isNew] = keys_.emplace(key, spectrum.header.size() - 1);
  if (!isNew && spectrum.header[first->second].value != value) {
    const HeaderField& earlier = spectrum.header[first->second];
    noteFault(spectrum, number, "with a key given twice",
              key + " given twice: " + quotedForMessage(earlier.value) + " at line " + std::to_string(earlier.line) +
                  ", " + quotedForMessage(value) + " here");
  }
  // Blanks at both ends are already trimmed, so a tab is found only inside the value.
  if (const std::size_t at = controlByte(value); at != std::string_view::npos) {
    noteFault(spectrum, number, "with a control character",
              key + " holds the control character " + quotedByte(value[at]));
  }

  // With a repeated key the last line wins here, as it does in Spectrum::field.
  if (key == "SCANS") {
    spectrum.scans = value;
  } else if (key == "ACTIVATION") {
    spectrum.activation = value;
  } else if (key == "PRECURSOR_MASS") {
    spectrum.precursorMassText = value;
    // Without this, a repeated PRECURSOR_MASS=1000 would add a second precursor instead of
    // replacing the first.
    spectrum.precursorMasses.clear();
    std::string_view bad;
    if (!value.empty() && !readList(value, readWholeDouble, spectrum.precursorMasses, bad)) {
      // For "1000.5:x" the list already holds 1000.5; leaving it would make the block look like
      // one with a single precursor. `bad` points into the stored value, so it is still readable
      // for the message.
      spectrum.precursorMasses.clear();
      noteFault(spectrum, number, UNREADABLE, "PRECURSOR_MASS is not a number: " + quotedForMessage(bad));
    }
  }
}

void MsalignReader::peak(long number, std::string_view text, Spectrum& spectrum) {
  // Counts first, so lines past the limit and unreadable ones are included. With a limit of 2 and
  // 5 peak lines, peakLines ends at 5 and the last three are not parsed, so bad numbers in them
  // raise no fault.
  if (++spectrum.peakLines > maxPeaks_) return;
  std::size_t pos = 0;
  std::array<std::string_view, 2> fields;
  for (std::string_view& field : fields) field = nextField(text, pos);
  Peak peak;
  // Fields fill from the left, so an empty second one covers a missing first one too.
  if (fields[1].empty()) {
    noteFault(spectrum, number, UNREADABLE, "peak line needs a mass and an intensity");
  } else if (!readWholeDouble(fields[0], peak.mass)) {
    noteFault(spectrum, number, UNREADABLE, "peak mass is not a number: " + quotedForMessage(fields[0]));
  } else if (!readWholeDouble(fields[1], peak.intensity)) {
    noteFault(spectrum, number, UNREADABLE, "peak intensity is not a number: " + quotedForMessage(fields[1]));
  } else {
    peak.massText = fields[0];
    peak.intensityText = fields[1];
    spectrum.peaks.push_back(std::move(peak));
  }
}

void MsalignReader::end(Spectrum& spectrum) {
  // ID= is TopFD's older and FLASHDeconv's key, SPECTRUM_ID= TopFD's newer one.
  const HeaderField* id = spectrum.field("ID");
  // An ID= with nothing after it counts as absent and gives way to SPECTRUM_ID=.
  if (id == nullptr || id->value.empty()) id = spectrum.field("SPECTRUM_ID");
  if (id == nullptr || id->value.empty()) fail(spectrum.beginLine, "spectrum without ID= or SPECTRUM_ID=");
  spectrum.id = id->value;
  // Both keys share this map: ID=7 in one block and SPECTRUM_ID=7 in another are duplicates.
  const auto [seen, isNew] = idLines_.emplace(spectrum.id, id->line);
  if (!isNew)
    fail(id->line, "duplicate ID " + quotedForMessage(spectrum.id) + " (first at line " + std::to_string(seen->second) + ")");
  if (spectrum.peakLines > maxPeaks_) {
    // Noted last, so a value fault found earlier in the block hides it.
    noteFault(spectrum, spectrum.beginLine, "with too many peaks",
              std::to_string(spectrum.peakLines) + " peaks, more than the " + std::to_string(maxPeaks_) +
                  " a spectrum may hold");
  }
}

}  // namespace tessaline::msalign
