// The bounds of the work on one spectrum. Deconvoluted top-down spectra hold
// a few hundred peaks, seldom a thousand, and one precursor or a few; the work
// of every stage grows with the peaks, that of the alignment with the square
// of the peaks that crowd near one mass, and every precursor is aligned apart.
// So a spectrum is read with
//   - at most MAX_PEAKS_PER_WINDOW peaks within one fragment tolerance of any
//     peak (more cannot be told apart, only counted again), and
//   - at most MAX_SEARCHED_PEAKS peaks in all,
// the most intense kept (ties: the lighter peak); spectra within both bounds
// are read whole. The alignment of one candidate fills at most
// MAX_ALIGNMENT_CELLS cells (its nodes, cut masses times positions, each at
// every number of known PTM units and unexplained shifts; a node costs more
// cells when the aligner is given more known PTM combinations than those of
// the common PTMs, see cellsPerNode), and the alignments
// of one spectrum together MAX_SPECTRUM_ALIGNMENT_CELLS: a long proteoform, or
// one aligned when the spectrum's cells are nearly spent, is aligned with the
// cuts of fewer peaks, again the most intense, and none once less than
// 1/SPENT_FRACTION of them is left.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "spectrum/peak_list.h"

namespace tessaline::search {

inline constexpr std::size_t MAX_SEARCHED_PEAKS = 1000;
inline constexpr std::size_t MAX_PEAKS_PER_WINDOW = 4;
// 2^20 nodes at the default numbers of shifts (six cells a node): well above
// the largest alignment of a simulated run of E. coli proteoforms
// (bench/simulate_run.py: 630,000 nodes).
inline constexpr std::uint64_t MAX_ALIGNMENT_CELLS = std::uint64_t{6} << 20;
// As many as one alignment may fill: about the most a spectrum of that run
// filled (1,060,000 nodes in two alignments, 6.4 million cells).
inline constexpr std::uint64_t MAX_SPECTRUM_ALIGNMENT_CELLS = MAX_ALIGNMENT_CELLS;
// A spectrum's cells are spent when less than this fraction of them is left:
// each alignment costs a start's search before its fill, and one of a few
// peaks tells little.
inline constexpr std::uint64_t SPENT_FRACTION = 16;

// The combinations of known PTMs the aligner is given for the common PTMs
// (six masses: six singles and 21 pairs). Every node looks up each
// combination's predecessor and tries it, so a node's work grows with them
// past this many.
inline constexpr std::uint64_t REFERENCE_KNOWN_COMBINATIONS = 27;

// The cells a node counts as: one per number of known PTM units and of
// unexplained shifts (`levels`), times the known combinations beyond
// REFERENCE_KNOWN_COMBINATIONS (rounded up), so that a PTM file of many
// distinct masses spends the bounds sooner instead of costing more than they
// allow; and times half the ion types each peak is read as (`readings`), past
// two: the windows a node searches for its predecessors hold that many more
// nodes (eight readings, UVPD, make a node four times the work of one of an
// ETD or HCD spectrum).
std::uint64_t cellsPerNode(std::uint64_t levels, std::size_t knownCombinations, std::size_t readings);

struct SearchedPeaks {
  std::vector<Peak> peaks;   // those read, ascending by mass as in the spectrum
  std::vector<int> indices;  // the spectrum's index of each
};

// The most intense peaks, at most maxPeaks of them and MAX_PEAKS_PER_WINDOW
// within the tolerance of any one, or nothing when every peak is read.
// peaks: ascending by mass; ppm: the fragment tolerance.
std::optional<SearchedPeaks> strongestPeaks(const std::vector<Peak>& peaks, double ppm, std::size_t maxPeaks);

// The peaks the search reads of a spectrum (at most MAX_SEARCHED_PEAKS).
inline std::optional<SearchedPeaks> boundedPeaks(const std::vector<Peak>& peaks, double ppm) {
  return strongestPeaks(peaks, ppm, MAX_SEARCHED_PEAKS);
}

// How many peaks an alignment over this many positions, with `levels` cells
// a node, reads when it may fill `cells` cells: each peak gives a cut mass
// per ion type it is read as (`readings`: two for c and z), the two ends two
// more.
std::size_t alignedPeakLimit(std::size_t positions, std::uint64_t levels, std::size_t readings,
                             std::uint64_t cells = MAX_ALIGNMENT_CELLS);

}  // namespace tessaline::search
