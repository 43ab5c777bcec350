// One whole run, from the command line to the report.
//
// Input: one control byte, then the PTM file, the peak list and the sequence
// file, separated by lines "===". The control byte chooses -general (0..2),
// -specific (0..2), -num_forms (1..3), -print and -PPM. Inputs whose files are
// too large for a quick run are skipped.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "harness.h"

namespace {

constexpr std::string_view SEPARATOR = "===\n";
constexpr std::size_t MAX_PTM_LINES = 12;
constexpr std::size_t MAX_PTM_BYTES = 1024;
constexpr std::size_t MAX_PEAK_LINES = 61;  // the precursor line and 60 peaks
constexpr std::size_t MAX_PEAK_BYTES = 4096;
constexpr std::size_t MAX_SEQUENCE_BYTES = 1024;
constexpr std::size_t MAX_RESIDUES = 60;

std::size_t countLines(std::string_view text) { return std::count(text.begin(), text.end(), '\n') + 1; }

// An upper bound of the residues the sequence file can yield: every character
// that can begin a residue, outside a ">" header line.
std::size_t countResidueCharacters(std::string_view text) {
  if (!text.empty() && text[0] == '>') {
    const std::size_t feed = text.find('\n');
    text = feed == std::string_view::npos ? std::string_view() : text.substr(feed + 1);
  }
  std::size_t count = 0;
  for (const char c : text) {
    if (std::isupper(static_cast<unsigned char>(c)) || c == '_' || c == '[') ++count;
  }
  return count;
}

// The next part, up to and without the separator; the rest when there is none.
std::string_view takePart(std::string_view& rest) {
  const std::size_t at = rest.find(SEPARATOR);
  if (at == std::string_view::npos) {
    const std::string_view part = rest;
    rest = {};
    return part;
  }
  const std::string_view part = rest.substr(0, at);
  rest.remove_prefix(at + SEPARATOR.size());
  return part;
}

const std::string& startDirectory() {
  static const std::string path = [] {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) {
      std::perror("getcwd");
      std::abort();
    }
    return std::string(buffer);
  }();
  return path;
}

void changeDirectory(const std::string& path) {
  if (chdir(path.c_str()) != 0) {
    std::perror("chdir");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned control = data[0];
  std::string_view rest = tessaline::fuzz::asText(data + 1, size - 1);
  const std::string_view ptmFile = takePart(rest);
  const std::string_view peakFile = takePart(rest);
  const std::string_view sequenceFile = rest;
  if (countLines(ptmFile) > MAX_PTM_LINES || ptmFile.size() > MAX_PTM_BYTES) return 0;
  if (countLines(peakFile) > MAX_PEAK_LINES || peakFile.size() > MAX_PEAK_BYTES) return 0;
  if (sequenceFile.size() > MAX_SEQUENCE_BYTES || countResidueCharacters(sequenceFile) > MAX_RESIDUES) return 0;

  tessaline::fuzz::writeScratchFile("TopDownPTMs.txt", ptmFile);
  tessaline::fuzz::writeScratchFile("peaks.txt", peakFile);
  tessaline::fuzz::writeScratchFile("seq.txt", sequenceFile);

  static const char* const PPM_VALUES[] = {"10", "1000", "0.5", "100"};
  const std::string general = std::to_string(control % 3);
  const std::string specific = std::to_string(control / 3 % 3);
  const std::string forms = std::to_string(1 + control / 9 % 3);
  const bool print = control / 27 % 2 == 1;
  const char* const ppm = PPM_VALUES[control / 54 % 4];
  std::vector<const char*> argv = {"tessaline",        "-peak_list", "peaks.txt", "-sequence", "seq.txt",
                                   "-general",         general.c_str(), "-specific", specific.c_str(),
                                   "-num_forms",       forms.c_str(),   "-PPM",      ppm};
  if (print) argv.push_back("-print");
  argv.push_back(nullptr);

  const std::string& home = startDirectory();
  changeDirectory(tessaline::fuzz::scratchDir());
  int status = 0;
  const bool finished = tessaline::fuzz::runGuarded(
      [&] { status = tessaline::runTessaline(static_cast<int>(argv.size()) - 1, argv.data()); });
  changeDirectory(home);
  if (finished) tessaline::fuzz::check(status == 0, "a finished run returns 0");
  return 0;
}
