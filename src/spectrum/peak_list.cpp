#include "spectrum/peak_list.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/number_scan.h"
#include "common/text_file.h"

namespace tessaline {
namespace {

constexpr double MAX_PRECURSOR_MASS = 10000000.0;

// Reads the fields of a peak line left to right, stopping at the first one that
// is not a number: mass, intensity, then two fields that are not interpreted.
Peak readPeakLine(const std::string& line) {
  Peak peak;
  std::size_t pos = 0;
  if (scanDouble(line, pos, peak.mass) != ScanResult::Ok) {
    peak.mass = 0.0;
    return peak;
  }
  if (scanFloat(line, pos, peak.intensity) != ScanResult::Ok) peak.intensity = 0.0f;
  return peak;
}

std::string describe(PeakListError::Kind kind, const std::string& headerLine) {
  if (kind == PeakListError::Kind::CannotOpen) return "cannot open the peak list";
  return "the precursor line " + quotedForMessage(headerLine) + " does not start with a mass above 0 and at most " +
         std::to_string(static_cast<long>(MAX_PRECURSOR_MASS));
}

}  // namespace

PeakListError::PeakListError(Kind kind, const std::string& path, long lineNumber, double precursorMass,
                             const std::string& headerLine)
    : InputError(path, lineNumber, describe(kind, headerLine)),
      kind_(kind),
      precursorMass_(precursorMass),
      headerLine_(headerLine) {}

int PeakList::read(const std::string& listPath, double precursorTolerancePpm, double fragmentTolerancePpm) {
  path = listPath;
  precursorPpm = precursorTolerancePpm;
  fragmentPpm = fragmentTolerancePpm < 0 ? precursorTolerancePpm : fragmentTolerancePpm;

  std::vector<TextLine> lines;
  if (readTextLines(path, lines) != ReadStatus::Ok) throw PeakListError(PeakListError::Kind::CannotOpen, path, 0);

  std::size_t current = 0;
  while (current < lines.size() && !lines[current].text.empty() && lines[current].text[0] == '#') ++current;
  const std::string header = current < lines.size() ? lines[current].text : std::string();
  const long headerNumber = current < lines.size() ? static_cast<long>(current) + 1 : 0;

  precursorMass = -1.0;
  totalIntensity = -1.0f;
  std::size_t pos = 0;
  const ScanResult massRead = scanDouble(header, pos, precursorMass);
  if (massRead == ScanResult::NoNumber) precursorMass = -1.0;
  if (massRead == ScanResult::Ok && scanFloat(header, pos, totalIntensity) != ScanResult::Ok) {
    totalIntensity = -1.0f;
  }
  if (!(precursorMass > 0.0) || precursorMass > MAX_PRECURSOR_MASS) {
    throw PeakListError(PeakListError::Kind::BadPrecursorMass, path, headerNumber, precursorMass, header);
  }

  peaks.clear();
  float intensitySum = 0.0f;
  for (++current; current < lines.size(); ++current) {
    Peak peak = readPeakLine(lines[current].text);
    if (!(peak.mass > 0.0)) continue;
    if (peak.intensity < 0.0f) peak.intensity = 1.0f;
    intensitySum += peak.intensity;
    peaks.push_back(peak);
  }
  std::stable_sort(peaks.begin(), peaks.end(), [](const Peak& a, const Peak& b) { return a.mass < b.mass; });

  if (totalIntensity > 0.0f) {
    // Rescale to the stated total; intensities that add up to 0 stay as read.
    if (intensitySum > 0.0f) {
      const float factor = totalIntensity / intensitySum;
      for (Peak& peak : peaks) {
        // A factor too large for single precision (a tiny sum and a huge total)
        // would turn intensities of 0 into NaN: scale in double instead, where
        // each share of the total stays within the total.
        peak.intensity = std::isfinite(factor)
                             ? peak.intensity * factor
                             : static_cast<float>(static_cast<double>(peak.intensity) * totalIntensity / intensitySum);
      }
    }
  } else {
    totalIntensity = intensitySum;
  }
  return static_cast<int>(peaks.size());
}

}  // namespace tessaline
