// One deconvoluted spectrum: the precursor mass and the fragment peaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "spectrum/cut_candidate.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline {

struct Peak {
  double mass = 0.0;       // monoisotopic, daltons, > 0
  float intensity = 0.0f;  // never negative
};

struct PeakList {
  std::string path;
  double precursorPpm = -1.0;
  double fragmentPpm = -1.0;
  double precursorMass = -1.0;
  float totalIntensity = 0.0f;
  std::vector<Peak> peaks;  // ascending by mass once read

  // Reads the file; returns the number of peaks kept. Stops the run when the
  // file cannot be opened or the precursor mass is missing or out of range.
  int read(const std::string& listPath, double precursorTolerancePpm, double fragmentTolerancePpm);

  // Every peak read as each candidate type proposes one cut, framed by the two
  // boundaries; the list comes out ascending by cut mass.
  void makeCutCandidates(const FragmentationModel& model, std::vector<CutCandidate>& out) const;
};

}  // namespace tessaline
