/*
 * Builds configurations, proteins, modification definitions and cut candidates for tests from
 * short arguments.
 */
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include "support/capture.h"

namespace tessaline::testing {

Config configWithPtmFile(const std::string& ptmFile) {
  ScratchDir dir;
  dir.write(PTM_FILE_NAME, ptmFile);
  Config config;
  // init() runs inside the scratch directory to find the file just written there; capture() turns
  // a fatal stop into a failed expectation instead of ending the test program.
  const Captured run = capture([&] { inDirectory(dir.path(), [&] { config.init(); }); });
  EXPECT_FALSE(run.stopped) << run.output;
  EXPECT_EQ(run.output, "");
  return config;
}

ProteinSequence proteinOf(const Config& config, const std::string& text) {
  ProteinSequence protein;
  // Only the address is kept, so config must outlive the protein.
  protein.config = &config;
  // One label per character: "MKS" gives three residue indices.
  for (const char c : text) protein.residues.push_back(config.labelToIndex(std::string(1, c)));
  protein.text = text;
  return protein;
}

PtmDefinition ptm(const std::vector<int>& residues, double delta, const std::string& name, PtmRegion region,
                  bool optional) {
  PtmDefinition definition;
  definition.residues = residues;
  definition.delta = delta;
  definition.isOptional = optional ? 1 : 0;
  definition.region = region;
  definition.name = name;
  definition.displayName = name;
  return definition;
}

CutCandidate peakCandidate(double cutMass, double tolerance, int peakIdx, int typeIdx) {
  return {cutMass, tolerance, 1.0f, peakIdx, typeIdx};
}

// Index -1 for both peak and type marks a candidate that comes from no peak.
CutCandidate boundary(double cutMass, double tolerance) { return {cutMass, tolerance, 0.0f, -1, -1}; }

}  // namespace tessaline::testing
