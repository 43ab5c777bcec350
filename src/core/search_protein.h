// A protein of the database as the search uses it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chem/config.h"

namespace tessaline::search {

struct SearchProtein {
  std::size_t order = 0;    // position in the database, from 0
  std::string accession;    // P62805 for ">sp|P62805|H4_HUMAN ..."
  std::string description;  // the header after its first word
  std::string sequence;     // upper-case, residues the search scores only (core/search_residues.h)
  std::vector<double> prefixMasses;  // P(0) = 0, P(k) = residues 1..k, fixed modifications included
  bool decoy = false;                // DECOY_<accession of its target>
  std::vector<std::string> sameSequence;  // later entries of the database with this very sequence
};

// The residue masses of config (fixed modifications already applied).
std::vector<double> prefixMassesOf(const std::string& sequence, const Config& config);

}  // namespace tessaline::search
