// Small in-memory inputs for the unit tests. The fuzz targets include this
// header too, so it stays free of GoogleTest and its inline helpers need no
// library; the others are defined in fixtures.cpp.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "sequence/protein_sequence.h"
#include "spectrum/cut_candidate.h"

namespace tessaline::testing {

// A Config with its residue tables and label index, without reading any file
// and without PTMs. ptmsLoaded says whether it counts as having read its PTM
// file already (false: as Config::init leaves it just before the reading).
inline Config tablesOnly(bool ptmsLoaded = true) {
  Config config;
  config.buildAminoAcidTables();
  for (int i = 0; i < NUM_RESIDUE_INDICES; ++i) config.labelIndex.emplace(config.labels[i], i);
  config.ptmsLoaded = ptmsLoaded;
  return config;
}

// A Config made by Config::init in a scratch directory whose "TopDownPTMs.txt"
// holds ptmFile; the test fails if that stops the run or prints anything.
Config configWithPtmFile(const std::string& ptmFile);

// A protein made of the labels in text, for example "MKS".
ProteinSequence proteinOf(const Config& config, const std::string& text);

// A definition from "residues delta OPTIONAL region name display" style fields.
PtmDefinition ptm(const std::vector<int>& residues, double delta, const std::string& name,
                  PtmRegion region = PtmRegion::ALL, bool optional = true);

// A candidate from a peak (weight 1) and a boundary (weight 0).
CutCandidate peakCandidate(double cutMass, double tolerance, int peakIdx = 0, int typeIdx = 0);
CutCandidate boundary(double cutMass, double tolerance);

}  // namespace tessaline::testing
