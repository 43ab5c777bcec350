// One spectrum of an msalign file: the text of its values as written, for tools
// that copy them, and the numbers, for the search.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::msalign {

// One peak line: "mass intensity [more columns]"; the search reads the first two.
struct Peak {
  double mass = 0.0;
  double intensity = 0.0;
  std::string massText;       // the first column as written
  std::string intensityText;  // the second column as written
};

// One KEY=VALUE line of a block, both sides trimmed of spaces and tabs.
struct HeaderField {
  std::string key;
  std::string value;
  long line = 0;
};

// The first fault in the values of a block whose BEGIN IONS ... END IONS frame
// is sound: a number that cannot be read, a key given twice with different
// values, a control character in a value, more peaks than the reader keeps.
// The block is still returned; the caller decides what to do with it.
struct BlockFault {
  long line = 0;
  std::string kind;     // the fault without its details: "with an unreadable value", ...
  std::string message;  // "peak mass is not a number: '12x.5'"
};

struct Spectrum {
  long beginLine = 0;         // line of its BEGIN IONS
  std::string id;             // ID= or, when absent, SPECTRUM_ID=
  std::string scans;          // SCANS=, empty when absent
  std::string activation;     // ACTIVATION=, empty when absent
  std::string precursorMassText;  // PRECURSOR_MASS=, empty when absent

  // A block may name several precursors, their values separated by ':' in each
  // PRECURSOR_ key, in the file's order. The masses are numbers as written,
  // whatever their sign or size; none when the key is absent or empty (TopFD
  // writes "PRECURSOR_MASS=" for a scan whose precursor it did not find).
  // Other keys (PRECURSOR_MZ=, RETENTION_TIME=, ...) are kept as text in
  // `header` only.
  std::vector<double> precursorMasses;  // PRECURSOR_MASS=

  std::vector<HeaderField> header;  // every KEY=VALUE line, known keys included, in file order
  std::vector<Peak> peaks;          // in file order, at most the reader's peak limit
  std::size_t peakLines = 0;        // peak lines in the block, kept or not
  std::optional<BlockFault> fault;  // the block's first fault, if any

  // The last header line with this key, or nullptr.
  const HeaderField* field(std::string_view key) const {
    for (auto it = header.rbegin(); it != header.rend(); ++it)
      if (it->key == key) return &*it;
    return nullptr;
  }
};

}  // namespace tessaline::msalign
