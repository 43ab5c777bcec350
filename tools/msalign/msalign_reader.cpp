/*
 * Parses msalign text into Spectrum records. readMsalignFile opens the path and hands the stream
 * to readMsalign, which numbers the lines from 1 and feeds them to a Reader. The Reader has two
 * states: outside a block it accepts only BEGIN IONS, inside it takes headers, peaks and END IONS.
 * finish comes last, because it detects a block left open and moves the results out. The first
 * fault throws, so no partial list is returned.
 */
#include "msalign_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string_view>

#include "decimal_text.h"
#include "tool_error.h"

namespace msalign {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> splitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    // Trailing blanks leave start at the end of the text; the test keeps that from adding an empty
    // field.
    if (i > start) fields.push_back(text.substr(start, i - start));
  }
  return fields;
}

std::string inQuotes(std::string_view text) {
  std::string result(1, '\'');
  result.append(text).push_back('\'');
  return result;
}

// The file being read: one open block at a time, ids seen so far.
class Reader {
 public:
  explicit Reader(const std::string& name) : name_(name) {}

  void line(long number, std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == '#') return;
    if (!inBlock_) {
      if (t == "BEGIN IONS") return begin(number);
      if (t == "END IONS") fail(number, "END IONS without BEGIN IONS");
      fail(number, "text outside a BEGIN IONS ... END IONS block");
    }
    if (t == "END IONS") return end();
    if (t == "BEGIN IONS")
      fail(number, "BEGIN IONS inside the spectrum begun at line " + std::to_string(current_.beginLine));
    // An '=' anywhere makes the line a header, so this test comes before peak; header ignores keys
    // it does not know.
    if (t.find('=') != std::string_view::npos) return header(number, t);
    peak(number, t);
  }

  std::vector<Spectrum> finish() {
    if (inBlock_) fail(current_.beginLine, "BEGIN IONS without END IONS");
    return std::move(spectra_);
  }

 private:
  [[noreturn]] void fail(long number, const std::string& message) const {
    throw ToolError(BAD_INPUT, located(name_, number, message));
  }

  void begin(long number) {
    inBlock_ = true;
    // end() moved the previous spectrum out, so a fresh one is needed to start from a known state.
    current_ = Spectrum{};
    current_.beginLine = number;
    id_.clear();
    spectrumId_.clear();
    idLine_ = spectrumIdLine_ = 0;
  }

  void header(long number, std::string_view t) {
    const std::size_t eq = t.find('=');
    const std::string_view key = trim(t.substr(0, eq));
    // The split is at the first '=', so "ID=a=b" gives the value "a=b". A repeated key overwrites
    // the earlier value.
    const std::string value(trim(t.substr(eq + 1)));
    if (key == "ID") {
      id_ = value;
      idLine_ = number;
    } else if (key == "SPECTRUM_ID") {
      spectrumId_ = value;
      spectrumIdLine_ = number;
    } else if (key == "SCANS") {
      current_.scans = value;
    } else if (key == "ACTIVATION") {
      current_.activation = value;
    } else if (key == "PRECURSOR_MASS") {
      if (!isPositiveDecimalNumber(value))
        fail(number, "PRECURSOR_MASS is not a positive number: " + inQuotes(value));
      current_.precursorMass = value;
    }
  }

  void peak(long number, std::string_view t) {
    const auto fields = splitFields(t);
    if (fields.size() < 2) fail(number, "peak line needs a mass and an intensity");
    if (!isDecimalNumber(fields[0])) fail(number, "peak mass is not a number: " + inQuotes(fields[0]));
    if (!isDecimalNumber(fields[1])) fail(number, "peak intensity is not a number: " + inQuotes(fields[1]));
    // Copied because the views point into the line buffer, which the next getline overwrites.
    // Fields after the second are ignored.
    current_.peaks.push_back({std::string(fields[0]), std::string(fields[1])});
  }

  void end() {
    // ID= is TopFD's older and FLASHDeconv's key, SPECTRUM_ID= TopFD's newer one.
    long line = idLine_;
    // A non-empty ID= wins whichever key came first; line follows the key that supplied the id.
    current_.id = id_;
    if (current_.id.empty()) {
      current_.id = spectrumId_;
      line = spectrumIdLine_;
    }
    if (current_.id.empty()) fail(current_.beginLine, "spectrum without ID= or SPECTRUM_ID=");
    const auto [seen, isNew] = idLines_.emplace(current_.id, line);
    if (!isNew)
      fail(line, "duplicate ID " + current_.id + " (first at line " + std::to_string(seen->second) + ")");
    spectra_.push_back(std::move(current_));
    inBlock_ = false;
  }

  std::string name_;
  bool inBlock_ = false;
  Spectrum current_;
  std::string id_, spectrumId_;
  long idLine_ = 0, spectrumIdLine_ = 0;
  std::map<std::string, long> idLines_;
  std::vector<Spectrum> spectra_;
};

}  // namespace

std::vector<Spectrum> readMsalign(std::istream& in, const std::string& name) {
  Reader reader(name);
  std::string text;
  long number = 0;
  while (std::getline(in, text)) {
    ++number;
    // A CRLF file leaves '\r' here, and trim strips only spaces and tabs, so "END IONS\r" would
    // not match.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    reader.line(number, text);
  }
  // getline stops the loop at end of file and on a read error alike; bad() singles out the latter,
  // which would otherwise pass for a shorter file.
  if (in.bad()) throw ToolError(BAD_INPUT, located(name, 0, "read error"));
  return reader.finish();
}

std::vector<Spectrum> readMsalignFile(const std::string& path) {
  std::error_code ec;
  // On Linux, opening a directory for reading can succeed and fail only at the first read, so it
  // is refused up front.
  if (std::filesystem::is_directory(path, ec))
    throw ToolError(BAD_INPUT, located(path, 0, "cannot open: Is a directory"));
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ToolError(BAD_INPUT, located(path, 0, std::string("cannot open: ") + std::strerror(errno)));
  return readMsalign(in, path);
}

}  // namespace msalign
