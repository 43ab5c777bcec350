// One deconvoluted spectrum: the precursor mass and the fragment peaks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "spectrum/cut_candidate.h"
#include "spectrum/fragmentation_model.h"

namespace tessaline {

// A peak list that cannot be read, or whose precursor mass line does not start
// with a mass above 0 and at most 10000000.
class PeakListError : public InputError {
 public:
  enum class Kind {
    CannotOpen,        // the file cannot be read
    BadPrecursorMass,  // precursorMass: as read, -1 when no number; headerLine: the line, "" when there is none
  };

  // lineNumber is 1-based; 0 for CannotOpen and when the file has no header line.
  PeakListError(Kind kind, const std::string& path, long lineNumber, double precursorMass = -1.0,
                const std::string& headerLine = {});

  Kind kind() const { return kind_; }
  double precursorMass() const { return precursorMass_; }
  const std::string& headerLine() const { return headerLine_; }

 private:
  Kind kind_;
  double precursorMass_;
  std::string headerLine_;
};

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

  // Reads the file; returns the number of peaks kept. Throws PeakListError when
  // the file cannot be opened or the precursor mass is missing or out of range
  // (with the list's other fields already changed), and FileTooLarge.
  int read(const std::string& listPath, double precursorTolerancePpm, double fragmentTolerancePpm);

  // Every peak read as each candidate type proposes one cut, framed by the two
  // boundaries; the list comes out ascending by cut mass.
  void makeCutCandidates(const FragmentationModel& model, std::vector<CutCandidate>& out) const;
};

}  // namespace tessaline
