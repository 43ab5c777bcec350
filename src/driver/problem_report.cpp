#include "driver/problem_report.h"

#include <iostream>
#include <string>

#include "alignment/alignment_error.h"
#include "chem/peptide.h"
#include "chem/ptm_file.h"
#include "common/memory_budget.h"
#include "common/text_file.h"
#include "driver/fatal_stop.h"
#include "sequence/protein_sequence.h"
#include "spectrum/peak_list.h"

namespace tessaline {
namespace {

// A memory shortage is told in the words of the library ("Error: " and its
// description); every other message is built here from the error's fields,
// which may hold any byte of an input file.

// The advice after a structure of the alignment that does not fit.
constexpr const char* LOWER_THE_LIMITS = "; lower -general, -specific or -num_forms, or use a smaller input.";

void writeProblem(std::ostream& out, const MemoryShortage& error) {
  out << "Error: " << error.what() << LOWER_THE_LIMITS << std::endl;
}

void writeProblem(std::ostream& out, const FileTooLarge& error) {
  out << "Error: not enough memory to read the file " << error.file() << std::endl;
}

void writeProblem(std::ostream& out, const PtmFileError& error) {
  switch (error.kind()) {
    case PtmFileError::Kind::CannotOpen:
      out << "Error: couldn't open PTM file: " << error.file() << std::endl;
      break;
    case PtmFileError::Kind::UnknownResidue:
      // The line comes back as it was read, its line end included, then an empty line.
      out << "Unkown aa " << error.subject() << "  in PTM:" << std::endl;
      out << error.lineText() << error.lineEnding() << std::flush;
      out << std::endl;
      break;
    case PtmFileError::Kind::BadRegion:
      out << "Error: bad PTM region : " << error.subject() << std::endl;
      break;
    case PtmFileError::Kind::RepeatedName:
      out << "Error: " << error.subject() << " is already used!" << std::endl;
      break;
  }
}

// The peptide string, a caret under the offending character, and the reason.
void writeCaretMessage(std::ostream& out, const PeptideError& error, const std::string& reason) {
  out << "Error parsing peptide string!" << std::endl;
  out << error.text() << std::endl;
  out << std::string(error.position(), ' ') << '^' << std::endl;
  out << reason << std::endl;
}

void writeProblem(std::ostream& out, const PeptideError& error) {
  switch (error.kind()) {
    case PeptideError::Kind::BadToken:
      writeCaretMessage(out, error, "Bad token: " + error.token());
      break;
    case PeptideError::Kind::BadLabel:
      writeCaretMessage(out, error, "Bad AA label: '" + error.token() + "'");
      break;
    case PeptideError::Kind::BadGap:
      writeCaretMessage(out, error, "Bad gap string:" + error.token());
      break;
    case PeptideError::Kind::NoClosingBracket:
      writeCaretMessage(out, error, "(No terminating ']' found).");
      break;
    case PeptideError::Kind::NTermNotFirst:
      out << "Error: N-terminal should start peptide string: " << error.token() << std::endl;
      break;
  }
}

void writeProblem(std::ostream& out, const SequenceFileError& error) {
  switch (error.kind()) {
    case SequenceFileError::Kind::CannotOpen:
      out << "Error: couldn't open file for reading :" << std::endl << error.file() << std::endl;
      break;
    case SequenceFileError::Kind::UnknownMod:
      out << "Error: unknown mod '" << error.subject() << "' !" << std::endl;
      break;
    case SequenceFileError::Kind::UnknownModResidue:
      out << "Error: unknows mod AA '" << error.subject() << "' !" << std::endl;
      break;
  }
}

void writeProblem(std::ostream& out, const PeakListError& error) {
  switch (error.kind()) {
    case PeakListError::Kind::CannotOpen:
      out << "Error: couldn't open mono isotopic mass list for reading:" << std::endl << error.file() << std::endl;
      break;
    case PeakListError::Kind::BadPrecursorMass:
      // The mass in the stream's notation, which nothing before the peak list changes.
      out << "Error bad value parsed for precursor mass: " << error.precursorMass() << std::endl;
      out << "In line: " << error.headerLine() << std::endl;
      break;
  }
}

void writeProblem(std::ostream& out, const EmptyProteinError&) {
  out << "Error: no sequence set for MonoAlignment!" << std::endl;
}

void writeProblem(std::ostream& out, const IndexLimitError& error) {
  out << "Error: the predecessor index would hold " << error.candidates() << " x " << error.positions()
      << " nodes, more than the " << IndexLimitError::MAX_NODES << " it can address; use a smaller input."
      << std::endl;
}

void writeProblem(std::ostream& out, const CombinationSizeError& error) {
  out << "Error: must increase MAX_NUM_PTMS_IN_COMBO to at least " << error.neededSize() << std::endl;
}

void writeProblem(std::ostream& out, const PathRequestError& error) {
  switch (error.kind()) {
    case PathRequestError::Kind::General:
      out << "Error: too many arbitrary jumps: " << error.requested() << std::endl;
      break;
    case PathRequestError::Kind::Specific:
      out << "Error: too many PTM jumps: " << error.requested() << std::endl;
      break;
    case PathRequestError::Kind::Form:
      out << "Error: requesting formIdx that exceeds table dimensions!" << std::endl;
      out << "# path pointers in table: " << error.available() << std::endl;
      out << "Path level requested : " << error.requested() << std::endl;
      break;
  }
}

void writeProblem(std::ostream& out, const UnfilledTableError&) {
  out << "Error: Array was not initialized!" << std::endl;
}

// Every message ends with a line end that flushes; the stop then pauses when
// the tool was started from a terminal.
template <typename Error>
[[noreturn]] void stopWith(const Error& error) {
  writeProblem(std::cout, error);
  pauseAndExit(1);
}

}  // namespace

void stopOnProblem(const std::function<void()>& body) {
  try {
    body();
  } catch (const MemoryShortage& error) {
    stopWith(error);
  } catch (const FileTooLarge& error) {
    stopWith(error);
  } catch (const PtmFileError& error) {
    stopWith(error);
  } catch (const PeptideError& error) {
    stopWith(error);
  } catch (const SequenceFileError& error) {
    stopWith(error);
  } catch (const PeakListError& error) {
    stopWith(error);
  } catch (const EmptyProteinError& error) {
    stopWith(error);
  } catch (const IndexLimitError& error) {
    stopWith(error);
  } catch (const CombinationSizeError& error) {
    stopWith(error);
  } catch (const PathRequestError& error) {
    stopWith(error);
  } catch (const UnfilledTableError& error) {
    // The one stop without the pause.
    writeProblem(std::cout, error);
    stopProcess(1);
  }
}

}  // namespace tessaline
