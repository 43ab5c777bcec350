// The problems of an alignment: inputs it cannot align, and requests that a
// filled table cannot answer. Each has its own type; all derive from
// AlignmentError, so that a caller aligning many proteins or spectra can set
// one aside and go on with the others.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessaline {

class AlignmentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The protein to align has no residue.
class EmptyProteinError : public AlignmentError {
 public:
  EmptyProteinError() : AlignmentError("the protein to align has no residue") {}
};

// More (candidate, position) nodes than the predecessor index can address.
class IndexLimitError : public AlignmentError {
 public:
  static constexpr std::uint64_t MAX_NODES = UINT32_MAX - 1;

  IndexLimitError(std::uint64_t candidates, std::uint64_t positions)
      : AlignmentError("the predecessor index would hold " + std::to_string(candidates) + " x " +
                       std::to_string(positions) + " nodes, more than the " + std::to_string(MAX_NODES) +
                       " it can address"),
        candidates_(candidates),
        positions_(positions) {}

  std::uint64_t candidates() const { return candidates_; }
  std::uint64_t positions() const { return positions_; }

 private:
  std::uint64_t candidates_;
  std::uint64_t positions_;
};

// Combinations asked of more modifications than a combination can hold.
class CombinationSizeError : public AlignmentError {
 public:
  // neededSize: the MAX_NUM_PTMS_IN_COMBO such combinations would need.
  explicit CombinationSizeError(int neededSize)
      : AlignmentError("combinations of " + std::to_string(neededSize - 1) +
                       " modifications need MAX_NUM_PTMS_IN_COMBO of at least " + std::to_string(neededSize)),
        neededSize_(neededSize) {}

  int neededSize() const { return neededSize_; }

 private:
  int neededSize_;
};

// A path asked of a level or form the table does not have.
class PathRequestError : public AlignmentError {
 public:
  enum class Kind { General, Specific, Form };

  // requested: the number of general shifts, of specific units, or the form
  // index; available: how many of those the table holds.
  PathRequestError(Kind kind, int requested, int available)
      : AlignmentError(describe(kind, requested, available)),
        kind_(kind),
        requested_(requested),
        available_(available) {}

  Kind kind() const { return kind_; }
  int requested() const { return requested_; }
  int available() const { return available_; }

 private:
  static std::string describe(Kind kind, int requested, int available) {
    const std::string held = std::to_string(available - 1);
    switch (kind) {
      case Kind::General:
        return "a path with " + std::to_string(requested) + " general shifts was asked; the table holds 0 to " + held;
      case Kind::Specific:
        return "a path with " + std::to_string(requested) + " specific units was asked; the table holds 0 to " + held;
      case Kind::Form:
        break;
    }
    return "form " + std::to_string(requested) + " was asked; the table holds forms 0 to " + held;
  }

  Kind kind_;
  int requested_;
  int available_;
};

// Results asked of a table that was never filled.
class UnfilledTableError : public AlignmentError {
 public:
  UnfilledTableError() : AlignmentError("the alignment table was never filled") {}
};

}  // namespace tessaline
