// One protein of a FASTA database, as the search reads it.
#pragma once

#include <string>

namespace tessaline::database {

struct ProteinEntry {
  // UniProt headers ">sp|P62805|H4_HUMAN Histone H4 OS=..." (and ">tr|...") give
  // accession P62805 and entry name H4_HUMAN; any other header gives the first
  // word as accession and no entry name.
  std::string accession;
  std::string entryName;
  std::string description;  // the header after its first word, trimmed; may be empty
  std::string sequence;     // the letters in upper case, a final '*' dropped; may be empty
  long headerLine = 0;      // line of the '>' in the file, from 1
};

}  // namespace tessaline::database
