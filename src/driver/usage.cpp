/*
 * Prints the help text and ends a run whose command line cannot be used. The reason comes first,
 * then the banner, then the stop with status 1. Everything goes to standard output, so the reason
 * and the banner stay in order and are redirected together.
 */
#include "driver/usage.h"

#include <iostream>

#include "driver/fatal_stop.h"

namespace tessaline {

void printUsage() {
  std::ostream& out = std::cout;
  out << "Tessaline" << std::endl;
  out << "--------------------------------------------" << std::endl;
  out << std::endl;
  out << "Version 1.0 (alpha)." << std::endl;
  out << std::endl;
  // Adjacent literals join into one, and the later pieces follow without a line end, so the whole
  // description is a single long line. The space that opens each piece separates the sentences.
  out << "This program is a designed as a proof-of-concept for using spectral alignemnt for descerning protein "
         "forms using the spectral alignment algorithm."
      << " It finds the optimal alignment(s) between a deconvoluted monoisotpic peak list and a proteomic sequence."
      << " The program can be used both to find the correct number (and types) of posttranslational modifications "
         "(novel or known types), and also help detect the presence of multiple forms in a single spectrum."
      << std::endl;
  out << "To run the program you must supply the following arguments: " << std::endl;
  out << "-peak_list <path to peak list file> - first mass is the monoisotopic precursor mass (M), followed by the "
         "monoisotpic peak masses."
      << std::endl;
  out << "-sequence <path to sequence of a single protein> - the sequence should be given in FASTA format." << std::endl;
  out << "-specific <X> - where X is the maximal number of known PTMs that can be expected." << std::endl;
  out << "-general  <Y> - where Y is the maximal number of arbitrary PTMs that can be expected." << std::endl;
  out << std::endl;
  out << "Optional arguments:" << std::endl;
  // The defaults named here and for -PPM are typed by hand; they repeat the initial values in
  // RunOptions and must change with them.
  out << "-num_forms <Z> - where Z is the maximal number of forms that should be searched for (default is Z=1)."
      << std::endl;
  out << "-print - outputs the peak list for Z protein forms, with X known PTMs and Y novel PTMs." << std::endl;
  out << "-model <TYPE> - the type of fragmentation to expect, currently only ECD is suppoorted (TYPE=ECD is the "
         "default)."
      << std::endl;
  out << "-PPM <pp> - the expected resolution of the mass measurements (default is pp=10)." << std::endl;
  out << std::endl;
  out << "See readme file for more information about these options and run examples." << std::endl;
  out << std::endl;
}

// The message is inserted as given, so a bare flag name such as "-PPM" prints as "Error: -PPM".
void usageError(const std::string& message) {
  std::cout << "Error: " << message << std::endl << std::endl;
  printUsage();
  // Keeps the promise not to return, because stopProcess exits even when a replacement handler
  // comes back; a handler that throws leaves from here as an exception.
  stopProcess(1);
}

}  // namespace tessaline
