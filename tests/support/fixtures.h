// Small in-memory inputs for the alignment tests.
#pragma once

#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"
#include "sequence/protein_sequence.h"
#include "spectrum/cut_candidate.h"

namespace tessaline::testing {

// A Config with its residue tables and label index, without reading any file.
Config tablesOnly();

// A Config made by Config::init in a scratch directory whose "TopDownPTMs.txt"
// holds ptmFile; the test fails if that stops the run.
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
