/*
 * Explains unsuitable input files by sniffing what a file looks like and comparing that with the
 * role it was given. Each role has its own function from file kind to hint, where an empty string
 * means there is nothing to add. The message builders append a hint only when there is one, so
 * callers can pass any error through them.
 */
#include "cli/input_hints.h"

#include "input/file_kind.h"
#include "output/summary_text.h"

namespace tessaline::search {
namespace {

// Added only where the kind found is the one the other argument wants, a sign that the two were
// swapped.
const char* const ORDER = ": the order is SPECTRA DATABASE";

std::string rawDataHint(FileKind kind) {
  return std::string("this looks like raw data (") + formatName(kind) +
         "): deconvolute it into an msalign file first, e.g. with TopFD";
}

std::string spectraHint(FileKind kind) {
  // Raw data formats are handled as a group before the switch, which then deals with single kinds.
  // A plain msalign file is what this role wants and falls to the default.
  if (isRawData(kind)) return rawDataHint(kind);
  switch (kind) {
    case FileKind::Fasta:
      return std::string("this looks like a FASTA file") + ORDER;
    case FileKind::Mgf:
      return "this looks like an MGF file of m/z peaks: deconvolute the raw data into an msalign file first, e.g. "
             "with TopFD";
    case FileKind::MsalignMs1:
      return "this is the MS1 file; use the _ms2 one";
    case FileKind::Gzip:
      return "this file is gzip-compressed: decompress it first (gunzip)";
    default:
      return "";
  }
}

std::string databaseHint(FileKind kind) {
  if (isRawData(kind)) return std::string("this looks like raw data (") + formatName(kind) + "), not a FASTA file";
  switch (kind) {
    case FileKind::Msalign:
    case FileKind::MsalignMs1:
      return std::string("this looks like an msalign file") + ORDER;
    case FileKind::Mgf:
      return "this looks like an MGF file of spectra, not a FASTA file";
    default:
      return "";
  }
}

std::string ptmFileHint(FileKind kind) {
  switch (kind) {
    case FileKind::Fasta:
      return "this looks like a FASTA file, not a PTM file";
    case FileKind::Msalign:
    case FileKind::MsalignMs1:
      return "this looks like an msalign file, not a PTM file";
    default:
      return "";
  }
}

}  // namespace

std::string wrongFileHint(const std::string& path, InputRole role) {
  // The file is examined on each call, so the hint reflects its content at that moment, not at the
  // time of the error.
  const FileKind kind = sniffFileKind(path);
  switch (role) {
    case InputRole::Spectra:
      return spectraHint(kind);
    case InputRole::Database:
      return databaseHint(kind);
    case InputRole::PtmFile:
      return ptmFileHint(kind);
  }
  return "";
}

std::string withWrongFileHint(const std::string& message, const std::string& path, InputRole role) {
  const std::string hint = wrongFileHint(path, role);
  return hint.empty() ? message : message + "; " + hint;
}

std::string noSpectrumMessage(const std::string& path, const LoadedSpectra& loaded) {
  std::string message = path + ": no spectrum to search: ";
  // With no blocks there are no skip reasons to list, so this case returns early, without a hint.
  if (loaded.blocks == 0) {
    message += sniffFileKind(path) == FileKind::Empty ? "the file is empty"
                                                      : "the file holds no BEGIN IONS ... END IONS block";
    return message;
  }
  if (loaded.blocks == 1) {
    message += "its one block cannot be searched";
  } else {
    message.append("none of its ").append(std::to_string(loaded.blocks)).append(" blocks can be searched");
  }
  // Reasons are given only if the skipped list accounts for all blocks. With 10 blocks in the file
  // and 4 skipped entries, say, they would cover just a part, so the sentence stops at the count.
  if (loaded.skipped.size() == loaded.blocks) message += skippedKinds(loaded.skipped);
  return withWrongFileHint(message, path, InputRole::Spectra);
}

}  // namespace tessaline::search
