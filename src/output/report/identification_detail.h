// What the page needs to draw one identification, packed as a binary record
// (byte_record.h) and read only when the identification is opened: its peaks,
// its fragment map's layout, its matched fragments and its modification sites.
//
// The record, in order:
//   peaks       count; each mass as the step from the previous peak's (the
//               first from 0) in units of 0.0001 Da; then one intensity level
//               byte per peak
//   map         row length, lanes, rows; cleavage marks: count, then for each
//               the step of its cell (row * row length + column) from the
//               previous mark's, times 2, plus 1 for a z ion; spans: count,
//               then kind (0 known, 1 unexplained, 2 N-terminal), label, first,
//               last, its site group plus 1 (0: none, the span shaded whole);
//               segments: count, then span, row, first column, last column,
//               lane, labelled (0 or 1)
//   fragments   count, then for each: ion number times 2 (plus 1 for a z ion),
//               its peak as the step from the previous fragment's, observed
//               less theoretical mass in units of 0.0001 Da, the error in
//               hundredths of a ppm
//   sites       count of site groups (Identification::sites), then for each:
//               kind (0 known, 1 unexplained), name, units, first, last (the
//               range, 0-based in the proteoform), placements weighed;
//               candidate residues: count, then for each the step of its
//               place from the previous one's (the first from the range's
//               first), its probability as the tables write it, 1 when it is
//               one of the most probable (else 0); the site-determining
//               fragments as the fragments above
// The rows' residues are the protein's from the identification's first
// residue on, so the record does not repeat them.
#pragma once

#include <cstdint>

#include <vector>

#include "chem/ptm_definition.h"
#include "core/identification.h"
#include "core/search_spectrum.h"
#include "output/report/byte_record.h"
#include "output/report/fragment_map.h"

namespace tessaline::report {

inline constexpr double MASS_UNITS_PER_DALTON = 10000.0;

// Peak heights on a log scale: 255 is the spectrum's highest peak, each level
// below it 1/64 of a tenfold step lower (a peak at 10 % of the highest is
// level 191), and 0 holds everything at 1/10,000 of the highest or less.
inline constexpr int INTENSITY_LEVELS_PER_DECADE = 64;
std::uint8_t intensityLevel(double intensity, double highest);

// A mass in units of 0.0001 Da, rounded as the tables print it.
std::int64_t massUnits(double mass);

// Whether each candidate residue of a group (in its order) is marked as a
// most probable site: likelier, as the tables write it, than every residue
// outside the group's `units` likeliest. So a tie is not broken by position:
// of two residues at 0.5 for one unit, neither is marked.
std::vector<bool> mostProbableSites(const search::SiteGroup& group);

void appendIdentificationDetail(ByteWriter& out, const search::Identification& id,
                                const search::SearchSpectrum& spectrum, const FragmentMap& map,
                                const std::vector<PtmDefinition>& ptms);

}  // namespace tessaline::report
