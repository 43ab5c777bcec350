#include "peak_list_text.h"

namespace msalign {
namespace {

// A comment is one line: a control character (a line feed in a file name) would
// end it and turn the rest into a line tessaline reads as the precursor.
std::string oneLine(const std::string& value) {
  if (value.empty()) return "-";
  std::string text = value;
  for (char& c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
  return text;
}

}  // namespace

std::string peakListText(const Spectrum& spectrum, const std::string& source) {
  std::string text = "# source: " + (source == "-" ? std::string("standard input") : oneLine(source)) + "\n";
  text += "# ID: " + oneLine(spectrum.id) + "\n";
  text += "# SCANS: " + oneLine(spectrum.scans) + "\n";
  text += "# ACTIVATION: " + oneLine(spectrum.activation) + "\n";
  text += spectrum.precursorMassText + "\n";
  for (const tessaline::msalign::Peak& peak : spectrum.peaks) text += peak.massText + " " + peak.intensityText + "\n";
  return text;
}

}  // namespace msalign
