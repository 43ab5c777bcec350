// Decoy proteins: the sequence of a target with every residue after the first
// in reverse order. Length and composition stay, and the first residue (the
// initiator Met) keeps its place, so the N-terminal forms apply to decoys as
// to targets. A reversal keeps the local order of residues (the pairs and
// short stretches a chance match of real sequence rides on), which a shuffle
// breaks: against absent proteins, shuffled decoys won fewer than half of the
// competitions of significant hits, reversed ones about half. A decoy
// depends on its target only, never on the database around it.
#pragma once

#include <string>

namespace tessaline::confidence {

std::string decoySequence(const std::string& target);

}  // namespace tessaline::confidence
