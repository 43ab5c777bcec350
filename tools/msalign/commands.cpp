#include "commands.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "common/input_error.h"
#include "common/whole_file.h"
#include "input/msalign_reader.h"
#include "peak_list_text.h"
#include "tool_error.h"

namespace msalign {
namespace {

namespace fs = std::filesystem;

// A peak list has one precursor mass: a PRECURSOR_MASS that names several
// (TopFD separates them with ':') cannot become one. The reader runs this on
// each header line as it reads it, so the first fault of a file is reported.
void requireOnePrecursor(const std::string& file, const tessaline::msalign::HeaderField& field) {
  if (field.key == "PRECURSOR_MASS" && field.value.find(':') != std::string::npos)
    throw ToolError(BAD_INPUT,
                    located(file, field.line, "PRECURSOR_MASS is not a positive number: '" + field.value + "'"));
}

// Writes a whole output file, or none: "FILE: cannot write: REASON" when any
// step fails.
void writeOutput(const std::string& path, const std::string& text) {
  const tessaline::WholeFileFault fault =
      tessaline::writeWholeFile(path, [&text](std::ostream& out) { out.write(text.data(), text.size()); });
  if (fault) throw ToolError(BAD_INPUT, located(path, 0, "cannot write: " + fault.error.message()));
}

// "-" names standard input.
std::vector<Spectrum> readInput(const std::string& file) {
  try {
    std::ifstream stream;
    if (file != "-") stream = tessaline::openInputFile(file);
    tessaline::msalign::MsalignReader reader(
        file == "-" ? std::cin : stream, file,
        [&file](const tessaline::msalign::HeaderField& field) { requireOnePrecursor(file, field); });
    std::vector<Spectrum> spectra;
    for (Spectrum spectrum; reader.next(spectrum);) {
      // Peak lists are copied as written: a block with a fault in its values is refused, not skipped.
      if (spectrum.fault) throw ToolError(BAD_INPUT, located(file, spectrum.fault->line, spectrum.fault->message));
      spectra.push_back(std::move(spectrum));
    }
    return spectra;
  } catch (const tessaline::InputError& error) {
    throw ToolError(BAD_INPUT, error.what());
  }
}

const std::string& orDash(const std::string& value) {
  static const std::string dash = "-";
  return value.empty() ? dash : value;
}

// TopFD writes an empty PRECURSOR_MASS, or 0, for a scan whose precursor it
// did not find: such a block is listed, but cannot become a peak list.
void requirePrecursor(const std::string& file, const Spectrum& spectrum) {
  if (spectrum.precursorMassText.empty())
    throw ToolError(BAD_INPUT,
                    located(file, spectrum.beginLine, "spectrum " + spectrum.id + " has no PRECURSOR_MASS"));
  if (spectrum.precursorMasses.empty() || spectrum.precursorMasses.front() <= 0.0)
    throw ToolError(BAD_INPUT, located(file, spectrum.field("PRECURSOR_MASS")->line,
                                       "PRECURSOR_MASS is not a positive number: '" + spectrum.precursorMassText + "'"));
}

const Spectrum& selectOne(const Invocation& inv, const std::vector<Spectrum>& spectra) {
  const bool byId = inv.hasId;
  const std::string& wanted = byId ? inv.id : inv.scans;
  std::vector<const Spectrum*> found;
  for (const Spectrum& spectrum : spectra)
    if ((byId ? spectrum.id : spectrum.scans) == wanted) found.push_back(&spectrum);
  const std::string key = byId ? "ID " : "SCANS ";
  if (found.empty()) throw ToolError(BAD_INPUT, located(inv.file, 0, "no spectrum with " + key + wanted));
  if (found.size() > 1) {
    std::string ids;
    for (const Spectrum* spectrum : found) ids += (ids.empty() ? "" : ", ") + spectrum->id;
    throw ToolError(BAD_INPUT, located(inv.file, 0, key + wanted + " matches the spectra with IDs " + ids +
                                                        "; choose one with --id"));
  }
  return *found.front();
}

bool equalsIgnoringCase(const std::string& text, const std::string& upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != upper[i]) return false;
  return true;
}

// tessaline reads every peak as a c or a z ion, the fragments of ETD and ECD.
// A spectrum of another activation (HCD, CID, ...) is still extracted, with one
// line of warning; a spectrum that names no activation passes silently.
void warnAboutActivation(const std::string& file, const Spectrum& spectrum, std::ostream& warnings) {
  const std::string& activation = spectrum.activation;
  if (activation.empty() || equalsIgnoringCase(activation, "ETD") || equalsIgnoringCase(activation, "ECD")) return;
  warnings << located(file, spectrum.beginLine,
                      "warning: spectrum ID " + spectrum.id + " (SCANS " + orDash(spectrum.scans) +
                          ") has ACTIVATION=" + activation +
                          ", not ETD or ECD; tessaline will read its peaks as c and z ions")
           << '\n';
}

// An ID becomes a file name only when it cannot leave the directory.
void requireFileName(const std::string& file, const Spectrum& spectrum) {
  const std::string& id = spectrum.id;
  if (id == "." || id == ".." || id.find('/') != std::string::npos || id.find('\0') != std::string::npos)
    throw ToolError(BAD_INPUT, located(file, spectrum.beginLine, "ID " + id + " cannot be a file name"));
}

void extractAll(const Invocation& inv, const std::vector<Spectrum>& spectra, std::ostream& warnings) {
  // Everything is checked before the first file is written.
  for (const Spectrum& spectrum : spectra) {
    requirePrecursor(inv.file, spectrum);
    requireFileName(inv.file, spectrum);
  }
  std::error_code ec;
  const fs::path dir(inv.output);
  if (!fs::is_directory(dir, ec)) {
    fs::create_directory(dir, ec);
    if (ec) throw ToolError(BAD_INPUT, located(inv.output, 0, "cannot make directory: " + ec.message()));
  }
  for (const Spectrum& spectrum : spectra) {
    warnAboutActivation(inv.file, spectrum, warnings);
    writeOutput((dir / (spectrum.id + ".peaks.txt")).string(), peakListText(spectrum, inv.file));
  }
}

}  // namespace

void runList(const Invocation& inv, std::ostream& out) {
  const std::vector<Spectrum> spectra = readInput(inv.file);
  out << "ID\tSCANS\tACTIVATION\tPRECURSOR_MASS\tPEAKS\n";
  for (const Spectrum& s : spectra)
    out << s.id << '\t' << orDash(s.scans) << '\t' << orDash(s.activation) << '\t' << orDash(s.precursorMassText)
        << '\t' << s.peaks.size() << '\n';
}

void runExtract(const Invocation& inv, std::ostream& out, std::ostream& warnings) {
  const std::vector<Spectrum> spectra = readInput(inv.file);
  if (inv.all) return extractAll(inv, spectra, warnings);
  const Spectrum& spectrum = selectOne(inv, spectra);
  requirePrecursor(inv.file, spectrum);
  warnAboutActivation(inv.file, spectrum, warnings);
  if (inv.output == "-") {
    out << peakListText(spectrum, inv.file);
    return;
  }
  writeOutput(inv.output, peakListText(spectrum, inv.file));
}

}  // namespace msalign
