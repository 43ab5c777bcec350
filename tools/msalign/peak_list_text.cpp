#include "peak_list_text.h"

namespace msalign {

std::string peakListText(const Spectrum& spectrum) {
  std::string text = spectrum.precursorMass + "\n";
  for (const PeakText& peak : spectrum.peaks) text += peak.mass + " " + peak.intensity + "\n";
  return text;
}

}  // namespace msalign
