/*
 * Builds the database side of a search from a FASTA file or from a prepared index, and copies its
 * counts into the report's run summary. Both ways start with preparedChemistry, because the
 * protein step needs the residue tables it puts in config. The FASTA way counts its targets and
 * then adds decoys; the index way takes over proteins and counts and remakes the prefix masses.
 */
#include "cli/run_inputs.h"

#include <filesystem>

#include "confidence/decoy_proteins.h"
#include "input/fasta_reader.h"
#include "input/search_ptms.h"

namespace tessaline::search {

namespace {

// The residue tables and the PTMs the aligner places.
PreparedDatabase preparedChemistry(const std::string& ptmPath, const SearchSettings& settings) {
  PreparedDatabase database;
  database.config = searchConfig(settings.fixedMods);
  // The PTM file is read against config, so the fixed modifications must be in it by now.
  const std::vector<PtmDefinition> filePtms = readSearchPtmFile(ptmPath, database.config);
  database.ptmsRead = filePtms.size();
  database.ptms = alignedPtms(filePtms, settings.nTermForms);
  return database;
}

}  // namespace

PreparedDatabase prepareDatabase(const std::string& databasePath, const std::string& ptmPath,
                                 const SearchSettings& settings) {
  PreparedDatabase database = preparedChemistry(ptmPath, settings);
  const std::vector<database::ProteinEntry> entries = database::readFastaFile(databasePath);
  PreparedProteins prepared = prepareProteins(entries, database.config);
  database.proteinsRead = entries.size();
  // The counts are taken while prepared.proteins still holds the targets alone: the move below
  // empties it, and addDecoys then lengthens the list.
  database.targets = prepared.proteins.size();
  for (const SearchProtein& protein : prepared.proteins) database.sameSequence += protein.sameSequence.size();
  database.proteins = std::move(prepared.proteins);
  database.skippedProteins = std::move(prepared.skipped);
  addDecoys(database.proteins, database.config);
  return database;
}

PreparedDatabase prepareDatabase(IndexedProteins proteins, const std::string& ptmPath, const SearchSettings& settings) {
  PreparedDatabase database = preparedChemistry(ptmPath, settings);
  database.proteins = std::move(proteins.proteins);
  // Prefix masses depend on the residue masses in config, which carry the fixed modifications. No
  // decoys are added on this way, so the index's list must already hold them.
  for (SearchProtein& protein : database.proteins) protein.prefixMasses = prefixMassesOf(protein.sequence, database.config);
  database.skippedProteins = std::move(proteins.skipped);
  database.proteinsRead = proteins.counts.entriesRead;
  database.targets = proteins.counts.targets;
  database.sameSequence = proteins.counts.sameSequence;
  return database;
}

DatabaseCounts countsOf(const PreparedDatabase& database) {
  // Filled by position, so this order must stay that of the members of DatabaseCounts.
  return {database.proteinsRead, database.targets, database.sameSequence};
}

report::ReportRun reportRunOf(const PreparedDatabase& database, const std::string& spectraFile,
                              const std::string& databaseFile, const std::string& ptmFile, std::size_t spectraRead,
                              std::size_t spectraSkipped) {
  namespace fs = std::filesystem;
  report::ReportRun run;
  run.version = TESSALINE_VERSION;
  run.spectraFile = fs::path(spectraFile).filename().string();
  run.databaseFile = fs::path(databaseFile).filename().string();
  run.ptmFile = fs::path(ptmFile).filename().string();
  // Includes the skipped spectra: search() passes the loaded and the skipped ones added together.
  run.spectraRead = spectraRead;
  run.spectraSkipped = spectraSkipped;
  run.proteinsRead = database.proteinsRead;
  run.proteinsSkipped = database.skippedProteins.size();
  run.proteinsSearched = database.targets;
  return run;
}

}  // namespace tessaline::search
