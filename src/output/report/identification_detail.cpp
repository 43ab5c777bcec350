/*
 * Packs one identification into the byte record its drawing is made from.
 * appendIdentificationDetail writes peaks, map layout and matched fragments in a fixed order, and
 * a reader must take them in that order, since no value carries a name. Masses become whole units
 * through massUnits, heights become bytes through intensityLevel, and ionCode folds an ion type
 * into the number beside it. Peak masses, cleavage cells and fragment peaks are stored as steps
 * from the one before, so decoding has to start at the first.
 */
#include "output/report/identification_detail.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace tessaline::report {
namespace {

// A number and an ion type in one: the page reads the type as the code's
// remainder by the number of ion types (search::Ion's ids).
std::uint64_t ionCode(int number, search::Ion ion) {
  return static_cast<std::uint64_t>(number) * search::NUM_IONS + static_cast<std::uint64_t>(ion);
}

}  // namespace

std::uint8_t intensityLevel(double intensity, double highest) {
  // The negated comparisons also catch NaN: without a positive highest peak the level is 255, and
  // a peak without a positive height gets 0.
  if (!(highest > 0.0)) return 255;
  if (!(intensity > 0.0)) return 0;
  // Half the highest peak gives 255 + 64 * log10(0.5) = 235.7, so level 236; 1/10,000 of it gives
  // -1, which the clamp raises to 0.
  const double level = 255.0 + INTENSITY_LEVELS_PER_DECADE * std::log10(intensity / highest);
  return static_cast<std::uint8_t>(std::clamp(std::lround(level), 0L, 255L));
}

// Rounded as the tables print masses (to four decimals, from the exact binary
// value), not from mass * 10000, whose own rounding can tip a mass ending in
// 5 at the fifth decimal the other way.
std::int64_t massUnits(double mass) {
  // The limit keeps the result within 1e16 units, which std::int64_t holds, and the digits within
  // the buffer.
  if (!std::isfinite(mass) || std::fabs(mass) > 1e12) throw std::invalid_argument("mass out of range");
  char text[48];
  const auto [end, error] = std::to_chars(text, text + sizeof text, mass, std::chars_format::fixed, 4);
  if (error != std::errc()) throw std::invalid_argument("mass out of range");
  std::int64_t units = 0;
  for (const char* c = text; c != end; ++c) {
    // Sign and point are skipped: "-0.5000" gathers 5000, which the return turns into -5000.
    if (*c >= '0' && *c <= '9') units = units * 10 + (*c - '0');
  }
  return text[0] == '-' ? -units : units;
}

void appendIdentificationDetail(ByteWriter& out, const search::Identification& id,
                                const search::SearchSpectrum& spectrum, const FragmentMap& map) {
  out.unsignedNumber(spectrum.peaks.size());
  double highest = 0.0;
  std::int64_t previous = 0;
  for (const Peak& peak : spectrum.peaks) {
    // Steps are taken between rounded masses, so summing them gives back each rounded mass without
    // drift.
    const std::int64_t units = massUnits(peak.mass);
    out.signedNumber(units - previous);
    previous = units;
    highest = std::max(highest, static_cast<double>(peak.intensity));
  }
  // A second pass, because the levels need the highest peak of the whole spectrum.
  for (const Peak& peak : spectrum.peaks) out.byte(intensityLevel(peak.intensity, highest));

  out.unsignedNumber(static_cast<std::uint64_t>(map.rowLength));
  out.unsignedNumber(static_cast<std::uint64_t>(map.lanes));
  out.unsignedNumber(map.rows.size());
  out.unsignedNumber(map.cleavages.size());
  int previousCell = 0;
  for (const CleavageMark& mark : map.cleavages) {
    const int cell = mark.row * map.rowLength + mark.column;
    // The step is written unsigned, so a backward one would wrap to a huge number. Equal cells are
    // fine: two ions at one position give a step of 0.
    if (cell < previousCell) throw std::logic_error("cleavage marks out of order");
    out.unsignedNumber(ionCode(cell - previousCell, mark.ion));
    previousCell = cell;
  }
  out.unsignedNumber(map.spans.size());
  for (const ModificationSpan& span : map.spans) {
    out.byte(span.kind == SpanKind::KNOWN ? 0 : span.kind == SpanKind::UNEXPLAINED ? 1 : 2);
    out.text(span.label).unsignedNumber(static_cast<std::uint64_t>(span.first));
    out.unsignedNumber(static_cast<std::uint64_t>(span.last));
  }
  out.unsignedNumber(map.segments.size());
  for (const SpanSegment& segment : map.segments) {
    out.unsignedNumber(static_cast<std::uint64_t>(segment.span))
        .unsignedNumber(static_cast<std::uint64_t>(segment.row));
    out.unsignedNumber(static_cast<std::uint64_t>(segment.firstColumn));
    out.unsignedNumber(static_cast<std::uint64_t>(segment.lastColumn));
    out.unsignedNumber(static_cast<std::uint64_t>(segment.lane)).byte(segment.labelled ? 1 : 0);
  }

  const int length = id.lastResidue - id.firstResidue + 1;
  out.unsignedNumber(id.fragments.size());
  int previousPeak = 0;
  for (const search::MatchedFragment& fragment : id.fragments) {
    // Positions count from the N-terminus, so a suffix ion is named by what remains: a cut after
    // residue 23 of 30 is number 7.
    const int number = fragment.isSuffix() ? length - fragment.position : fragment.position;
    const double observed = spectrum.peaks[static_cast<std::size_t>(fragment.peak)].mass;
    out.unsignedNumber(ionCode(number, fragment.ion));
    out.signedNumber(fragment.peak - previousPeak);
    previousPeak = fragment.peak;
    // Both masses are rounded before subtracting, so the difference agrees with the printed
    // masses; the ppm error below uses the unrounded ones. 10000.02 against 10000.00 is 2 ppm,
    // stored as 200.
    out.signedNumber(massUnits(observed) - massUnits(fragment.theoretical));
    out.signedNumber(std::llround((observed - fragment.theoretical) / fragment.theoretical * 1e6 * 100.0));
  }
}

}  // namespace tessaline::report
