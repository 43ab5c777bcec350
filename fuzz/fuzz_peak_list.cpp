// The peak list file, and the cut candidates the ECD model makes of it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "harness.h"
#include "spectrum/peak_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaline::fuzz::check;
  // Built on the first input and shared by all later ones; the lambda lets it be const although
  // buildECD changes the object.
  static const tessaline::FragmentationModel model = [] {
    tessaline::FragmentationModel ecd;
    ecd.buildECD();
    return ecd;
  }();
  const std::string path = tessaline::fuzz::writeScratchFile("peaks.txt", tessaline::fuzz::asText(data, size));

  tessaline::PeakList peaks;
  std::vector<tessaline::CutCandidate> candidates;
  // Both steps share one guard, so a fatal stop in either ends this input before the half-made
  // results are looked at.
  if (!tessaline::fuzz::runGuarded([&] {
        peaks.read(path, 10.0, 10.0);
        peaks.makeCutCandidates(model, candidates);
      })) {
    return 0;
  }

  // The comparisons refuse NaN and infinity along with values out of range.
  check(peaks.precursorMass > 0.0 && peaks.precursorMass <= 10000000.0, "precursor mass in range");
  // Only NaN is refused here; an infinite sum would pass.
  check(!std::isnan(peaks.totalIntensity), "the total intensity is a number");
  for (std::size_t j = 0; j < peaks.peaks.size(); ++j) {
    // The first comparison already fails for NaN, and isfinite adds the refusal of infinity.
    check(peaks.peaks[j].mass > 0.0 && std::isfinite(peaks.peaks[j].mass), "peak mass positive and finite");
    check(!std::isnan(peaks.peaks[j].intensity) && peaks.peaks[j].intensity >= 0.0f, "intensity a number >= 0");
    // Equal masses may stand side by side here; only a descent fails.
    if (j > 0) check(peaks.peaks[j - 1].mass <= peaks.peaks[j].mass, "peaks ascend by mass");
  }
  // Expected even when the file holds no peaks, since the boundaries do not come from a peak.
  check(candidates.size() >= 2, "the two boundaries are there");
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const tessaline::CutCandidate& candidate = candidates[i];
    check(!std::isnan(candidate.cutMass) && !std::isnan(candidate.tolerance), "candidate numbers are numbers");
    if (i > 0) check(candidates[i - 1].cutMass <= candidate.cutMass, "candidates ascend by cut mass");
    // A peakIdx of -1 marks a boundary; any other value must be a real index into the peaks, with
    // a type of the model.
    if (candidate.peakIdx == -1) {
      check(candidate.typeIdx == -1 && candidate.weight == 0.0f, "a boundary has no type and no weight");
    } else {
      check(candidate.peakIdx >= 0 && candidate.peakIdx < static_cast<int>(peaks.peaks.size()), "peak index");
      check(candidate.typeIdx >= 0 && candidate.typeIdx < static_cast<int>(model.types.size()), "type index");
      check(candidate.weight == 1.0f, "a candidate from a peak weighs 1");
    }
  }
  return 0;
}
