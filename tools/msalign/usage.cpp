/*
 * Defines the help as constant data with no link to the code it describes, so a change to the
 * options, the peak list layout or the exit statuses must be repeated here by hand.
 */
#include "usage.h"

namespace msalign {

// The extern declaration in usage.h gives this const external linkage; without that include it
// would be local to this file and other users would fail to link. Adjacent literals join into one
// string, so each line needs its own \n. Statuses 1 and 2 in the text match BAD_INPUT and
// BAD_USAGE.
const std::string_view USAGE_TEXT =
    "Usage: tessaline-msalign list FILE\n"
    "       tessaline-msalign extract FILE (--id ID | --scans SCANS) -o OUT\n"
    "       tessaline-msalign extract FILE --all -o DIR\n"
    "       tessaline-msalign -h\n"
    "\n"
    "Converts the spectra of an msalign file (TopFD, FLASHDeconv) into tessaline\n"
    "peak lists.\n"
    "\n"
    "Commands:\n"
    "  list           print a header line, then one line per spectrum: ID, SCANS,\n"
    "                 ACTIVATION, PRECURSOR_MASS and the number of peaks,\n"
    "                 tab-separated; \"-\" stands for a value the file does not give\n"
    "  extract        write the peak list of one spectrum to OUT (\"-\" for standard\n"
    "                 output), or with --all of every spectrum to DIR/ID.peaks.txt\n"
    "FILE \"-\" reads standard input.\n"
    "\n"
    "Options:\n"
    "  --id ID        the spectrum whose ID= (or, without one, SPECTRUM_ID=) is ID\n"
    "  --scans SCANS  the spectrum whose SCANS= is SCANS\n"
    "  --all          every spectrum\n"
    "  -o PATH        the output file, or for --all the directory (made if missing)\n"
    "  -h, --help     show this help and exit\n"
    "\n"
    "A peak list begins with \"#\" lines naming its source (file, ID, SCANS,\n"
    "ACTIVATION), which tessaline skips; then the precursor mass, then one line\n"
    "\"mass intensity\" per peak, in file order, the numbers copied as written.\n"
    "A spectrum whose ACTIVATION is not ETD or ECD is extracted with a warning:\n"
    "tessaline reads every peak as a c or z ion.\n"
    "Every file is written whole or not at all.\n"
    "Exit status: 0 done, 1 bad input or failed write, 2 bad command line.\n";

}  // namespace msalign
