// What a file looks like from its first bytes, so that a file given in the
// wrong place can be named for what it is, and a compressed one read as such.
// The sniffing never reads more than HEAD_BYTES and never fails: a file that
// cannot be read is Unknown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessaline::search {

enum class FileKind {
  Unknown,     // none of the below, or unreadable
  Empty,       // no bytes, or blank lines only (comments are not nothing)
  Gzip,        // gzip-compressed (whatever it holds)
  Fasta,       // the first line that is not blank begins with '>'
  Msalign,     // the first line that is neither blank nor a '#' comment is BEGIN IONS
  MsalignMs1,  // an msalign file whose first block says LEVEL=1 (TopFD's _ms1.msalign)
  Mgf,         // BEGIN IONS blocks of m/z peaks: the first has PEPMASS= and no PRECURSOR_MASS=
  MzML,        // XML with an <mzML> or <indexedmzML> element
  MzXML,       // XML with an <mzXML> element
  ThermoRaw,   // a Thermo .raw file
};

inline constexpr std::size_t HEAD_BYTES = 65536;

// The kind of a file that begins with `head` (its first HEAD_BYTES bytes, or
// all of it when shorter).
FileKind fileKindOf(std::string_view head);

// The kind of the file at path.
FileKind sniffFileKind(const std::string& path);

// True for the kinds that hold undeconvoluted spectra (mzML, mzXML, RAW).
bool isRawData(FileKind kind);

// "mzML", "mzXML", "Thermo RAW", "MGF", ...: the kind as users name it.
const char* formatName(FileKind kind);

}  // namespace tessaline::search
