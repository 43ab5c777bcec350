/*
 * Checks merged hits in two passes, each returning the text of the first fault or an empty string.
 * faultInReferences tests the indices into the protein and PTM lists; faultInHitValues then tests
 * positions, masses and scores against the hit's own protein and spectrum. The second pass indexes
 * the protein list without a test of its own, so it depends on the first having found nothing.
 */
#include "shard/hit_checks.h"

#include <cmath>
#include <cstdint>

namespace tessaline::shard {
namespace {

using search::Identification;

// "part.hits:57: spectrum scan_7 of run.msalign": where the merge read the hit.
std::string hitName(const MergedRun& run, std::size_t i) {
  // A result without a recorded source is named by its spectrum alone.
  const std::string where = i < run.hitSources.size() ? run.hitSources[i] + ": " : "";
  return where + "spectrum " + run.spectra[i].id + " of " + run.spectraFile.name;
}

std::string range(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }

// The first fault of one identification of spectrum `spectrum`, or "".
std::string faultIn(const Identification& id, const search::SearchSpectrum& spectrum,
                    const search::SearchProtein& protein) {
  // Precursors are stored from 0 and reported from 1: index 2 with two precursors reads "precursor
  // 3 of 2".
  if (id.precursor >= spectrum.precursorMasses.size())
    return "precursor " + std::to_string(id.precursor + 1) + " of " + std::to_string(spectrum.precursorMasses.size());
  const int residues = static_cast<int>(protein.sequence.size());
  // Residues count from 1 and both ends are included, so a hit on a whole protein of 120 residues
  // runs from 1 to 120.
  if (id.firstResidue < 1 || id.lastResidue < id.firstResidue || id.lastResidue > residues)
    return "residues " + range(id.firstResidue, id.lastResidue) + " of a protein of " + std::to_string(residues);
  // log10EValue is tested only for NaN, because an E-value of 0 has a logarithm of minus infinity;
  // the masses and the random matches must be finite.
  if (id.score < 0 || !std::isfinite(id.precursorMass) || !std::isfinite(id.proteoformMass) ||
      std::isnan(id.log10EValue) || !std::isfinite(id.randomMatches))
    return "a score, mass or E-value that is negative or not a number";
  for (const search::PlacedShift& shift : id.shifts) {
    if (!std::isfinite(shift.mass)) return "a shift whose mass is not a number";
    // A shift may cover a single residue, and with first <= last it is enough to test one end
    // against each side of the hit.
    if (shift.first < id.firstResidue || shift.last < shift.first || shift.last > id.lastResidue)
      return "a shift on residues " + range(shift.first, shift.last) + " outside " +
             range(id.firstResidue, id.lastResidue);
  }
  // Residues 5 to 14 make 10; the range was tested above, so the length is at least 1.
  const int length = id.lastResidue - id.firstResidue + 1;
  for (const search::MatchedFragment& fragment : id.fragments) {
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (fragment.peak < 0 || static_cast<std::size_t>(fragment.peak) >= spectrum.peaks.size())
      return "a fragment on peak " + std::to_string(fragment.peak) + " of " + std::to_string(spectrum.peaks.size());
    // Cuts lie between residues, so 10 residues allow the positions 0 to 10, both ends included.
    if (fragment.position < 0 || fragment.position > length || !std::isfinite(fragment.theoretical))
      return "a fragment at cut " + std::to_string(fragment.position) + " of a proteoform of " +
             std::to_string(length) + " residues";
  }
  return "";
}

}  // namespace

// The two counts are the lengths of the lists the indices point into, so the largest valid index
// is one less.
std::string faultInReferences(const MergedRun& run, std::size_t proteins, std::size_t ptms) {
  // Results and spectra are paired by position, and the loop stops at the shorter list so that
  // hitName can read the spectrum.
  for (std::size_t i = 0; i < run.results.size() && i < run.spectra.size(); ++i) {
    const search::SpectrumResult& result = run.results[i];
    if (result.best) {
      if (result.best->protein >= proteins)
        return hitName(run, i) + ": the hit names protein " + std::to_string(result.best->protein) + " of " +
               std::to_string(proteins);
      for (const search::PlacedShift& shift : result.best->shifts) {
        for (const int ptm : shift.ptmIndices) {
          if (ptm < 0 || static_cast<std::size_t>(ptm) >= ptms)
            return hitName(run, i) + ": the hit names PTM " + std::to_string(ptm) + " of " + std::to_string(ptms);
        }
      }
    }
    // Equivalents and candidates are tested even when the spectrum has no best hit.
    for (const std::uint32_t protein : result.equivalents) {
      if (protein >= proteins)
        return hitName(run, i) + ": an equivalent names protein " + std::to_string(protein) + " of " +
               std::to_string(proteins);
    }
    for (const search::FilterHit& candidate : result.candidates) {
      if (candidate.protein >= proteins)
        return hitName(run, i) + ": a candidate names protein " + std::to_string(candidate.protein) + " of " +
               std::to_string(proteins);
    }
  }
  return "";
}

// Takes the proteins themselves, because residue positions are tested against the length of each
// sequence.
std::string faultInHitValues(const MergedRun& run, const std::vector<search::SearchProtein>& proteins) {
  for (std::size_t i = 0; i < run.results.size() && i < run.spectra.size(); ++i) {
    const std::optional<Identification>& best = run.results[i].best;
    // A spectrum without a hit has no values to test.
    if (!best) continue;
    const std::string fault = faultIn(*best, run.spectra[i], proteins[best->protein]);
    // faultIn knows only the values, so the source and the spectrum are put in front here.
    if (!fault.empty()) return hitName(run, i) + ": the hit holds " + fault;
  }
  return "";
}

}  // namespace tessaline::shard
