/*
 * Writes one path as text in two passes over its steps: the first lists the shifted links and sums
 * their masses, the second compares the peak at each link's later end with its theoretical mass.
 * The sum must be complete before the second pass, since suffix fragments are computed from the
 * predicted mass of the whole protein. That mass is also printed against the precursor mass when
 * no shift is general.
 */
#include "alignment/form_report.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>


namespace tessaline {
namespace {

constexpr std::size_t MIN_POSITION_TEXT = 9;  // shorter position texts get one more tab

// A specific link counts with the mass of its combination, not with the shift measured between two
// peaks, so measurement error stays out of the predicted masses.
double shiftMass(const PathStep& step, const PtmCombinationSet& ptmSet) {
  return step.isSpecific() ? ptmSet.combinations[step.combinationIdx].mass : step.shift;
}

// "S13\t" for one residue, "S13-T20\t" for a stretch.
std::string positionText(const ProteinSequence& protein, int from, int to) {
  const auto& labels = protein.config->labels;
  // Cut positions count the residues before them, so the stretch is residues[from] to residues[to
  // - 1], printed from 1: cuts 12 and 20 give residues 13 to 20.
  std::string text = labels[protein.residues[from]] + std::to_string(from + 1);
  if (to - from != 1) text += "-" + labels[protein.residues[to - 1]] + std::to_string(to);
  return text + "\t";
}

// "K12 +0.0" or "S13 -31.0": the residue before the cut and the shift so far.
std::string cutText(const ProteinSequence& protein, int position, double cumulativeShift) {
  std::ostringstream text;
  // Reads the residue before the cut, so position must be at least 1. The sign is written
  // separately, hence the absolute value.
  text << protein.config->labels[protein.residues[position - 1]] << position
       << (cumulativeShift >= 0 ? " +" : " -") << std::fixed << std::setprecision(1) << std::fabs(cumulativeShift);
  return text.str();
}

}  // namespace

void printForm(const AlignmentPath& path, const std::vector<CutCandidate>& candidates,
               const ProteinSequence& fileSequence, const PeakList& peakList, const FragmentationModel& model,
               const PtmCombinationSet& ptmSet, std::ostream& out) {
  const std::vector<PathStep>& steps = path.steps;
  int shiftCount = 0;
  double totalShift = 0.0;
  for (const PathStep& step : steps) {
    if (!step.isShift()) continue;
    if (shiftCount == 0) {
      out << "Mass shifts:" << std::endl << std::endl;
      out << "\tDelta\tPosition \tShift type" << std::endl;
      out << "\t-----\t-------- \t----------" << std::endl;
    }
    ++shiftCount;
    const double mass = shiftMass(step, ptmSet);
    out << shiftCount << "\t" << std::fixed << std::setprecision(3) << mass << "\t";
    totalShift += mass;
    const std::string position = positionText(fileSequence, step.fromPosition, step.toPosition);
    out << position;
    // The size includes the trailing tab: "S13-T20" counts 8 and gets a second tab, "S99-T100"
    // counts 9 and does not.
    if (position.size() < MIN_POSITION_TEXT) out << "\t";
    if (step.isSpecific()) {
      out << "Specific: " << ptmSet.combinations[step.combinationIdx].name;
    } else {
      out << "General shift.";
    }
    out << std::endl;
  }
  if (shiftCount == 0) out << "No mass shifts detected." << std::endl;

  const double predictedMass = fileSequence.totalMass() + totalShift + WATER_MASS;
  std::vector<double> prefix;
  fileSequence.prefixMasses(prefix);
  const int n = static_cast<int>(fileSequence.residues.size());

  out << std::endl;
  out << "Matched peaks:" << std::endl << std::endl;
  out << "\t  AA Cut     Mono Mass   Fragment   Theo Mono    Obs Mono     PPM  " << std::endl;
  out << "\t----------- ------------ -------- ------------ ------------ -------" << std::endl;
  double cumulativeShift = 0.0;
  bool allSpecific = true;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const PathStep& step = steps[i];
    // Tested before the loop leaves on the last link, so that a general shift into the C-terminal
    // boundary counts too.
    if (step.isShift() && !step.isSpecific()) allSpecific = false;
    if (i + 1 == steps.size()) break;  // the link into the C-terminal boundary matches no peak
    if (step.isShift()) cumulativeShift += shiftMass(step, ptmSet);
    const int j = step.toPosition;
    const CutCandidate& candidate = candidates[step.toCandidate];
    const FragmentType& type = model.types[candidate.typeIdx];
    const double cutMass = cumulativeShift + prefix[j];
    // Suffix fragments are numbered from the C-terminus: with 100 residues, a cut at 88 is prefix
    // fragment 88 or suffix fragment 12.
    const std::string fragment = type.label + " " + std::to_string(type.isSuffix == 0 ? j : n - j);
    // A suffix fragment takes what the cut leaves of the whole protein, including the water and
    // the shifts after the cut.
    const double theoretical =
        type.isSuffix == 0 ? cutMass + type.massOffset : (predictedMass - cutMass) + type.massOffset;
    const double observed = peakList.peaks[candidate.peakIdx].mass;
    const double error = (observed - theoretical) / theoretical * 1000000;
    out << i + 1 << "\t" << std::left << std::setw(11) << cutText(fileSequence, j, cumulativeShift) << " "
        << std::right << std::fixed << std::setprecision(4) << std::setw(11) << cutMass << "    " << std::left
        << std::setw(6) << fragment << " " << std::right << std::setw(11) << theoretical << "  " << std::setw(11)
        << observed << "  " << std::setprecision(2) << std::setw(7) << error << std::endl;
  }

  // Also holds for a path without shifts. A general shift is measured from the spectrum, so a
  // total containing one would not be an exact prediction.
  if (allSpecific) {
    out << std::endl;
    out << "With these specific PTMs, the exact monoisotopic mass should be " << std::fixed << std::setprecision(3)
        << predictedMass << std::endl;
    // The sign runs opposite to the peak table: positive here means the prediction is heavier than
    // the spectrum's mass.
    out << "(ppm error " << (predictedMass - peakList.precursorMass) / predictedMass * 1000000
        << " compared to mass given in spectrum " << peakList.precursorMass << ")" << std::endl;
  }
}

}  // namespace tessaline
