// Where each part of a fragment map goes: the proteoform's residues in rows of
// a fixed length, a mark at every cleavage a matched fragment supports (ions
// of the N-terminal side, such as b and c, above the residues, those of the
// C-terminal side, such as y and z, below, drawn after the residue the cut
// follows),
// and the modifications as spans over the residues they may sit on, split at
// row ends and stacked in lanes so that overlapping spans never cover each
// other. The page only draws what this computes.
#pragma once

#include <string>
#include <vector>

#include "core/ion_types.h"

namespace tessaline::report {

using search::Ion;

// A matched fragment: the cut after this many residues of the proteoform.
struct Cleavage {
  Ion ion = Ion::C;
  int position = 0;
};

enum class SpanKind { KNOWN, UNEXPLAINED, N_TERMINAL };

// A modification on residues first..last of the proteoform (0-based, both
// included); a single residue when first == last. A span with a site group
// marks that group's candidate residues; one without is shaded whole.
struct ModificationSpan {
  SpanKind kind = SpanKind::KNOWN;
  int first = 0;
  int last = 0;
  std::string label;  // "Dimethyl", "+94.934"
  int group = -1;     // index into the identification's site groups, or -1
};

struct MapRow {
  int firstNumber = 0;   // the protein's 1-based number of the row's first residue
  std::string residues;  // at columns 0, 1, ...
};

// A cleavage mark after the residue at (row, column); ionNumber is what the
// ion is called (c12: twelve residues from the N-terminus, z7: seven from the
// C-terminus).
struct CleavageMark {
  int row = 0;
  int column = 0;
  Ion ion = Ion::C;
  int ionNumber = 0;
};

// One row's part of a modification span: columns first..last of the row, in
// a lane (0 nearest the residues). The label is drawn on the span's first
// segment only.
struct SpanSegment {
  int span = 0;  // index into FragmentMap::spans
  int row = 0;
  int firstColumn = 0;
  int lastColumn = 0;
  int lane = 0;
  bool labelled = false;
};

struct FragmentMap {
  int rowLength = 0;
  std::vector<MapRow> rows;
  std::vector<CleavageMark> cleavages;  // by position, c before z at one position
  std::vector<ModificationSpan> spans;  // as given, those outside the proteoform left out
  std::vector<SpanSegment> segments;    // by span, then row
  int lanes = 0;                        // lanes used (0 when there is no span)
};

// The layout of `residues` (the proteoform, whose first residue is number
// firstNumber of the protein) in rows of rowLength. Cleavages outside the
// proteoform (position 0 or beyond its last residue but one) and repeats of
// one ion at one position are left out; so are spans outside it, and a span's
// ends are put in order and clipped to it.
FragmentMap layOutFragmentMap(const std::string& residues, int firstNumber, const std::vector<Cleavage>& cleavages,
                              const std::vector<ModificationSpan>& spans, int rowLength = 25);

}  // namespace tessaline::report
