// The known PTMs of a search, read from a file in the TopDownPTMs.txt format
// (see tessaline(1)) strictly: where the tessaline tool skips a line it cannot
// use or reads a field as best it can, the search refuses the file, so that a
// file in another format never becomes a search without its PTMs.
//
// A line is blank, a comment (its first field begins with '#'), or a
// definition of at least six fields separated by blanks or tabs (further fields
// are ignored):
//   residues     residue letters (those of the search: the twenty, U and O;
//                also X), N_TERM or C_TERM, joined by ':' or ','
//   mass         a decimal number, the whole field (42.010565, -17.026549)
//   kind         OPTIONAL or FIXED (only OPTIONAL ones are searched)
//   region       ALL, N_TERM, C_TERM, or a whole number from -9 to 9
//   name         unique within the file
//   display name
// Line ends may be LF or CRLF. An empty file, or one of comments only, gives
// no PTMs.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "chem/config.h"
#include "chem/ptm_definition.h"

namespace tessaline::search {

// The definitions of `in`, in file order, residues looked up in config's
// labels. Throws InputError naming `name` and the line of the first fault.
std::vector<PtmDefinition> readSearchPtms(std::istream& in, const std::string& name, const Config& config);

// Opens `path` and reads it; a path that cannot be read throws InputError too.
std::vector<PtmDefinition> readSearchPtmFile(const std::string& path, const Config& config);

}  // namespace tessaline::search
