/*
 * Packs one identification into a byte record without field tags: peaks, map, fragments and site
 * groups follow each other, so a reader has to take them in exactly this order. Values that tend
 * to grow are written as steps from the one before, which keeps the varints short. Fragments,
 * including the evidence of site groups, name their peaks by index into the spectrum's list, which
 * is why that list is passed down to them.
 */
#include "output/report/identification_detail.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "output/site_text.h"

namespace tessaline::report {
namespace {

// A number and an ion type in one: the page reads the type as the code's
// remainder by the number of ion types (search::Ion's ids).
std::uint64_t ionCode(int number, search::Ion ion) {
  // The code can be undone because an ion's id is below NUM_IONS: the quotient is the number, the
  // remainder the type.
  return static_cast<std::uint64_t>(number) * search::NUM_IONS + static_cast<std::uint64_t>(ion);
}

void appendPeaks(ByteWriter& out, const std::vector<Peak>& peaks) {
  out.unsignedNumber(peaks.size());
  double highest = 0.0;
  std::int64_t previous = 0;
  for (const Peak& peak : peaks) {
    const std::int64_t units = massUnits(peak.mass);
    // Steps are taken between rounded masses, so adding them up again gives each mass without
    // drift: 500.1 and 612.25 become 5001000 and 1121500. The sign allows for peaks that do not
    // ascend.
    out.signedNumber(units - previous);
    previous = units;
    highest = std::max(highest, static_cast<double>(peak.intensity));
  }
  // A second pass, since a level needs the highest intensity of the whole spectrum.
  for (const Peak& peak : peaks) out.byte(intensityLevel(peak.intensity, highest));
}

void appendMap(ByteWriter& out, const FragmentMap& map) {
  out.unsignedNumber(static_cast<std::uint64_t>(map.rowLength));
  out.unsignedNumber(static_cast<std::uint64_t>(map.lanes));
  out.unsignedNumber(map.rows.size());
  out.unsignedNumber(map.cleavages.size());
  int previousCell = 0;
  for (const CleavageMark& mark : map.cleavages) {
    const int cell = mark.row * map.rowLength + mark.column;
    // A negative step would turn into a huge unsigned number. Equal cells are allowed, for two
    // ions at one cut; with rows of 25, row 1 column 3 is cell 28.
    if (cell < previousCell) throw std::logic_error("cleavage marks out of order");
    out.unsignedNumber(ionCode(cell - previousCell, mark.ion));
    previousCell = cell;
  }
  out.unsignedNumber(map.spans.size());
  for (const ModificationSpan& span : map.spans) {
    out.byte(span.kind == SpanKind::KNOWN ? 0 : span.kind == SpanKind::UNEXPLAINED ? 1 : 2);
    out.text(span.label).unsignedNumber(static_cast<std::uint64_t>(span.first));
    out.unsignedNumber(static_cast<std::uint64_t>(span.last));
    // The shift by one lets -1, no site group, go out as an unsigned 0.
    out.unsignedNumber(static_cast<std::uint64_t>(span.group + 1));
  }
  out.unsignedNumber(map.segments.size());
  for (const SpanSegment& segment : map.segments) {
    out.unsignedNumber(static_cast<std::uint64_t>(segment.span))
        .unsignedNumber(static_cast<std::uint64_t>(segment.row));
    out.unsignedNumber(static_cast<std::uint64_t>(segment.firstColumn));
    out.unsignedNumber(static_cast<std::uint64_t>(segment.lastColumn));
    out.unsignedNumber(static_cast<std::uint64_t>(segment.lane)).byte(segment.labelled ? 1 : 0);
  }
}

// `length`: the proteoform's residues, by which a suffix ion is numbered.
void appendFragments(ByteWriter& out, const std::vector<search::MatchedFragment>& fragments, int length,
                     const std::vector<Peak>& peaks) {
  out.unsignedNumber(fragments.size());
  int previousPeak = 0;
  for (const search::MatchedFragment& fragment : fragments) {
    // position counts the residues before the cut, so in a proteoform of 20 residues a suffix ion
    // at position 13 has number 7.
    const int number = fragment.isSuffix() ? length - fragment.position : fragment.position;
    const double observed = peaks[static_cast<std::size_t>(fragment.peak)].mass;
    out.unsignedNumber(ionCode(number, fragment.ion));
    out.signedNumber(fragment.peak - previousPeak);
    previousPeak = fragment.peak;
    // The difference of the rounded masses, so that it agrees with the masses as printed:
    // 1000.00006 less 1000.00004 gives 1 here, though the bare difference would round to 0. The
    // ppm error below uses the unrounded masses.
    out.signedNumber(massUnits(observed) - massUnits(fragment.theoretical));
    out.signedNumber(std::llround((observed - fragment.theoretical) / fragment.theoretical * 1e6 * 100.0));
  }
}

void appendSiteGroup(ByteWriter& out, const search::SiteGroup& group, const search::Identification& id,
                     const std::vector<Peak>& peaks, const std::vector<PtmDefinition>& ptms) {
  const int first = group.first - id.firstResidue;
  out.byte(group.ptm < 0 ? 1 : 0).text(search::siteKindText(group, ptms));
  out.unsignedNumber(static_cast<std::uint64_t>(group.units));
  out.unsignedNumber(static_cast<std::uint64_t>(first));
  out.unsignedNumber(static_cast<std::uint64_t>(group.last - id.firstResidue)).unsignedNumber(group.placements);
  const std::vector<bool> best = mostProbableSites(group);
  out.unsignedNumber(group.sites.size());
  int previous = first;
  for (std::size_t i = 0; i < group.sites.size(); ++i) {
    const int place = group.sites[i].residue - id.firstResidue;
    // previous starts at the range's first residue, so this also catches a candidate before the
    // range. With the range from 4, candidates at 4, 7 and 12 are written as 0, 3 and 5.
    if (place < previous) throw std::logic_error("candidate residues out of order");
    out.unsignedNumber(static_cast<std::uint64_t>(place - previous));
    previous = place;
    out.text(search::probabilityText(group.sites[i].probability)).byte(best[i] ? 1 : 0);
  }
  // Suffix ions are numbered by the whole proteoform's length, not by that of the group's range.
  appendFragments(out, group.evidence, id.lastResidue - id.firstResidue + 1, peaks);
}

// The probability as the tables write it.
double shownProbability(double probability) { return std::stod(search::probabilityText(probability)); }

}  // namespace

std::uint8_t intensityLevel(double intensity, double highest) {
  // Written as negations so that NaN is caught too; a spectrum without a positive intensity gets
  // 255 throughout.
  if (!(highest > 0.0)) return 255;
  if (!(intensity > 0.0)) return 0;
  const double level = 255.0 + INTENSITY_LEVELS_PER_DECADE * std::log10(intensity / highest);
  // Clamped before the narrowing cast: an intensity at 1/10,000 of the highest comes to -1, which
  // would wrap to 255. One at 1 % gives 127.
  return static_cast<std::uint8_t>(std::clamp(std::lround(level), 0L, 255L));
}

// Rounded as the tables print masses (to four decimals, from the exact binary
// value), not from mass * 10000, whose own rounding can tip a mass ending in
// 5 at the fifth decimal the other way.
std::int64_t massUnits(double mass) {
  // The bound keeps the text well inside the buffer and the digits, at most 17, inside 64 bits.
  if (!std::isfinite(mass) || std::fabs(mass) > 1e12) throw std::invalid_argument("mass out of range");
  char text[48];
  const auto [end, error] = std::to_chars(text, text + sizeof text, mass, std::chars_format::fixed, 4);
  if (error != std::errc()) throw std::invalid_argument("mass out of range");
  std::int64_t units = 0;
  for (const char* c = text; c != end; ++c) {
    // Dropping the point multiplies by 10,000, as there are exactly four decimals: "-60.9980"
    // gives 609980, and the sign is put back at the end.
    if (*c >= '0' && *c <= '9') units = units * 10 + (*c - '0');
  }
  return text[0] == '-' ? -units : units;
}

std::vector<bool> mostProbableSites(const search::SiteGroup& group) {
  std::vector<double> ranked;
  for (const search::SiteProbability& site : group.sites) ranked.push_back(shownProbability(site.probability));
  std::sort(ranked.begin(), ranked.end(), std::greater<>());
  const std::size_t units = static_cast<std::size_t>(std::max(group.units, 0));
  // The likeliest value left over once the units are placed. For two units and 0.90, 0.55, 0.55 it
  // is 0.55, so only the first is marked. With no candidate left over, -1 lets all be marked.
  const double outside = units < ranked.size() ? ranked[units] : -1.0;
  std::vector<bool> best;
  for (const search::SiteProbability& site : group.sites) best.push_back(shownProbability(site.probability) > outside);
  return best;
}

void appendIdentificationDetail(ByteWriter& out, const search::Identification& id,
                                const search::SearchSpectrum& spectrum, const FragmentMap& map,
                                const std::vector<PtmDefinition>& ptms) {
  appendPeaks(out, spectrum.peaks);
  appendMap(out, map);
  const int length = id.lastResidue - id.firstResidue + 1;
  appendFragments(out, id.fragments, length, spectrum.peaks);
  out.unsignedNumber(id.sites.size());
  for (const search::SiteGroup& group : id.sites) appendSiteGroup(out, group, id, spectrum.peaks, ptms);
}

}  // namespace tessaline::report
