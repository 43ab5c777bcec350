// Reads a protein FASTA file: UniProt (">sp|ACC|NAME desc", ">tr|...") or plain
// (">name desc") headers, each followed by sequence lines of any width. Line
// ends may be LF or CRLF; blank lines are skipped; spaces and tabs inside a
// sequence line are skipped; letters are upper-cased and kept whatever they are
// (X, B, Z, J, U, O included); one '*' may end a sequence and is dropped.
//
// Throws InputError with the line for: sequence text before the first header, a
// header with nothing after '>', a character in a sequence that is not a letter,
// a '*' that is not the last character of its sequence. An entry without
// sequence is returned as it is; the caller decides what to do with it. An
// empty file gives no entries.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "input/protein_entry.h"

namespace tessaline::database {

// `name` is the file name used in errors.
std::vector<ProteinEntry> readFasta(std::istream& in, const std::string& name);

// Opens `path` and reads it, decompressing it first when it is gzip-compressed
// (whatever its name); a path that cannot be read, or compressed data that is
// broken, throws InputError too.
std::vector<ProteinEntry> readFastaFile(const std::string& path);

}  // namespace tessaline::database
