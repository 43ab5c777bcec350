/*
 * Runs the search tool from its arguments to its exit status: it prepares an index file, or
 * searches the spectra and writes either the result tables or a shard's hits file. A search checks
 * the output place first, then reads the inputs and runs the threads; a shard is written at that
 * point, while a full run goes on to q-values, localization and the cut-off. Steps that can fail
 * print their message themselves and return an empty optional or a non-zero status, so callers
 * just stop. The closing summary is printed after the results are committed.
 */
#include "cli/search_tool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/elapsed.h"
#include "cli/hit_localization.h"
#include "cli/input_hints.h"
#include "cli/output_folder.h"
#include "cli/prepared_index.h"
#include "cli/run_features.h"
#include "cli/run_inputs.h"
#include "cli/search_options.h"
#include "cli/signal_cleanup.h"
#include "common/file_set.h"
#include "common/input_error.h"
#include "confidence/search_confidence.h"
#include "filter/fragment_index.h"
#include "input/input_loading.h"
#include "input/installed_ptms.h"
#include "match/proteoform_match.h"
#include "match/search_run.h"
#include "output/result_tables.h"
#include "output/run_counts.h"
#include "output/run_files.h"
#include "output/summary_text.h"
#include "shard/hits_file.h"

namespace tessaline::search {
namespace {

namespace fs = std::filesystem;
constexpr const char* TOOL = SEARCH_TOOL;

void warn(const std::string& message) { std::cerr << TOOL << ": warning: " << message << '\n'; }

std::string defaultOutputDir(const std::string& spectraPath) {
  fs::path path(spectraPath);
  // Drops the last extension and keeps the folder: data/run_ms2.msalign gives
  // data/run_ms2_tessaline.
  path.replace_extension();
  return path.string() + "_tessaline";
}

// Spectra done of total, rate and time left, on one line of a terminal.
class Progress {
 public:
  Progress(std::size_t total, bool show) : total_(total), show_(show), start_(Clock::now()) {}
  // Changes lastShown_ without a lock, so calls must not overlap.
  void update(std::size_t done) {
    if (!show_) return;
    const double elapsed = secondsSince(start_);
    // Redraws at most twice a second, but lets the final count through whatever the time, so that
    // the line ends on the full total and gets its newline.
    if (done < total_ && elapsed - lastShown_ < 0.5) return;
    lastShown_ = elapsed;
    // Both divisions are guarded, for a first call at zero elapsed time and for nothing done yet.
    // With 200 of 1000 spectra done in 10 s the rate is 20/s and 40 s are left.
    const double rate = elapsed > 0 ? done / elapsed : 0.0;
    const double left = rate > 0 ? (total_ - done) / rate : 0.0;
    // The carriage return overwrites the previous line; the trailing spaces cover what remains of
    // one up to three characters longer.
    std::fprintf(stderr, "\r%s: %zu/%zu spectra, %.1f/s, %.0f s left   ", TOOL, done, total_, rate, left);
    if (done == total_) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  std::size_t total_;
  bool show_;
  Clock::time_point start_;
  // Below zero so that the first update passes the half-second test at once.
  double lastShown_ = -1.0;
};

// The run's inputs: the database side, then the spectra (of the shard's
// blocks). Left-out proteins and spectra are warned of by file and line.
struct RunInputs {
  // The path really used, which options.ptmPath does not show when the common set is taken; the
  // fingerprints, the report and the settings file need this one.
  std::string ptmPath;
  PreparedDatabase database;
  // searchSpectra dereferences this without a test, so readInputs must have filled it.
  std::optional<FragmentIndex> index;
  LoadedSpectra loaded;
  RunFeatures features;
};

// The PTM file given, or the installed common set; empty after a message when
// there is none.
std::string ptmFileOf(const SearchOptions& options) {
  const std::string path = options.ptmPath.empty() ? defaultPtmFile() : options.ptmPath;
  if (path.empty())
    std::cerr << TOOL << ": cannot find the common PTM file (share/tessaline/TopDownPTMs.txt); give one with --ptms\n";
  return path;
}

// A file that cannot be read or is broken stops the run, with a hint when the
// file looks like another kind than its place wants. A spectra file without a
// single searchable spectrum stops it too, the whole file counted (a shard's
// blocks may all be left out while the run has spectra to search).
std::optional<RunInputs> readInputs(const SearchOptions& options) {
  RunInputs inputs;
  inputs.ptmPath = ptmFileOf(options);
  if (inputs.ptmPath.empty()) return std::nullopt;
  try {
    DatabaseSide side = loadDatabase(options, inputs.ptmPath);
    inputs.database = std::move(side.database);
    inputs.index = std::move(side.index);
  } catch (const InputError& error) {
    // loadDatabase reads more than one file, so the file named in the error decides which kind the
    // hint compares it with; whatever is not the PTM file counts as the database.
    const InputRole role = error.file() == inputs.ptmPath ? InputRole::PtmFile : InputRole::Database;
    std::cerr << TOOL << ": " << withWrongFileHint(error.what(), error.file(), role) << '\n';
    return std::nullopt;
  }
  try {
    inputs.loaded = loadSpectra(options.spectraPath, options.settings.activation, options.firstBlock, options.endBlock);
  } catch (const InputError& error) {
    std::cerr << TOOL << ": " << withWrongFileHint(error.what(), error.file(), InputRole::Spectra) << '\n';
    return std::nullopt;
  }
  for (const std::string& line : skippedWarnings(options.databasePath, inputs.database.skippedProteins, "protein",
                                                 "proteins"))
    warn(line);
  for (const std::string& line : skippedWarnings(options.spectraPath, inputs.loaded.skipped, "spectrum", "spectra"))
    warn(line);
  // An unknown key is warned of once with the number of blocks that hold it, so a key repeated
  // through a long file does not flood the terminal.
  for (const UnknownKey& unknown : inputs.loaded.unknownKeys) {
    warn(locatedMessage(options.spectraPath, unknown.line,
                        "key " + unknown.key + "= is not one msalign files hold; read past in " +
                            counted(unknown.blocks, "block", "blocks")));
  }
  // Works on the loaded spectra in place, so it belongs here: search() holds the inputs as const
  // from the moment they are returned.
  inputs.features =
      attachFeatures(options.featuresPath, options.noFeatures, options.spectraPath, inputs.loaded.spectra);
  if (!inputs.features.error.empty()) {
    std::cerr << TOOL << ": " << inputs.features.error << '\n';
    return std::nullopt;
  }
  for (const std::string& line : inputs.features.warnings) warn(line);
  // Tested after the warnings, so that the reasons why proteins were left out are on screen before
  // the run stops for want of one.
  if (inputs.database.targets == 0) {
    std::cerr << TOOL << ": " << options.databasePath << ": no protein to search\n";
    return std::nullopt;
  }
  if (inputs.loaded.usableBlocks == 0) {
    std::cerr << TOOL << ": " << noSpectrumMessage(options.spectraPath, inputs.loaded) << '\n';
    return std::nullopt;
  }
  return inputs;
}

// Every spectrum searched on the threads; nothing when the search itself
// failed. Spectra that could not be searched are warned of by ID. `seconds`:
// the time of the search itself, once the index and the model are built;
// `threadsRun`: the threads it ran on (fewer than asked when the system
// could not start them all).
std::optional<std::vector<SpectrumResult>> searchSpectra(const SearchOptions& options, const RunInputs& inputs,
                                                         unsigned threads, double& seconds, unsigned& threadsRun) {
  const PreparedDatabase& database = inputs.database;
  AlignmentLimits limits;
  // Splits 2 GiB of alignment tables among the threads, with a floor of 64 MiB: 4 threads get 512
  // MiB each, while 64 threads would get 32 MiB and are raised to 64. Above 32 threads the shares
  // therefore add up to more than 2 GiB. threads must not be 0 here; search() sees to that.
  limits.maxTableBytes = std::max<std::uint64_t>(std::uint64_t{64} << 20, (std::uint64_t{2} << 30) / threads);
  const FragmentIndex& index = *inputs.index;
  const confidence::RandomMatchModel model = randomMatchModelFor(database.proteins, options.settings);
  const ProteoformMatcher matcher(database.config, database.ptms, options.settings, model, limits);
  const SpectrumSearch spectrumSearch(database.proteins, index, matcher, model, options.settings.candidates);
  const std::vector<SearchSpectrum>& spectra = inputs.loaded.spectra;
  const Clock::time_point searchStart = Clock::now();
  // Shown on a terminal alone, since a line redrawn with carriage returns would clutter a log
  // file.
  Progress progress(spectra.size(), !options.quiet && ::isatty(STDERR_FILENO));
  std::vector<SpectrumResult> results;
  // An exception out of searchAll ends the run, while trouble with a single spectrum comes back as
  // the problem text of its result and leaves the others standing.
  try {
    results = searchAll(
        spectrumSearch, spectra, threads, [&](std::size_t done) { progress.update(done); }, &threadsRun);
  } catch (const std::exception& error) {
    std::cerr << TOOL << ": search failed: " << error.what() << '\n';
    return std::nullopt;
  }
  seconds = secondsSince(searchStart);
  if (threadsRun < threads) {
    warn("only " + std::to_string(threadsRun) + " of " + std::to_string(threads) +
         " threads could be started; the search ran on those");
  }
  // Results and spectra are paired by position; writeShard relies on the same pairing, so neither
  // list may be reordered or thinned out.
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i].problem.empty()) warn("spectrum " + spectra[i].id + " not searched: " + results[i].problem);
  }
  return results;
}

// A shard's search: its raw hits, for tessaline-merge, instead of the tables.
int writeShard(const SearchOptions& options, const RunInputs& inputs, const std::vector<SpectrumResult>& results) {
  const LoadedSpectra& loaded = inputs.loaded;
  shard::HitsFile hits;
  hits.toolVersion = TESSALINE_VERSION;
  hits.settings = options.settings;
  try {
    // Filled by position: spectra, database, PTM file. The last path comes from inputs, because
    // options.ptmPath is empty when the common set is used.
    hits.inputs = {shard::fingerprintOf(options.spectraPath), shard::fingerprintOf(options.databasePath),
                   shard::fingerprintOf(inputs.ptmPath)};
  } catch (const InputError& error) {
    std::cerr << TOOL << ": " << error.what() << '\n';
    return 1;
  }
  hits.runBlocks = loaded.blocks;
  // The range asked for may reach past the file, and endBlock is the largest size_t without
  // --blocks, so both ends are cut to the number of blocks. In a file of 100 blocks, 91-120
  // becomes 90 to 100, and 101-120 becomes the empty range 100 to 100.
  hits.firstBlock = std::min(options.firstBlock, loaded.blocks);
  hits.endBlock = std::min(options.endBlock, loaded.blocks);
  // skippedBlocks runs parallel to skipped, as spectrumBlocks does to spectra below; the block
  // number keeps an entry's place in the whole file.
  for (std::size_t i = 0; i < loaded.skipped.size(); ++i)
    hits.skipped.push_back({loaded.skippedBlocks[i], loaded.skipped[i]});
  for (std::size_t i = 0; i < loaded.spectra.size(); ++i) {
    hits.spectra.push_back({loaded.spectrumBlocks[i], loaded.spectra[i], results[i]});
  }
  FileSet file;
  file.makeMissingFolders();
  // The writer refers to hits instead of copying it, so hits must outlive the file set.
  file.add(options.hitsPath, [&](std::ostream& out) { shard::writeHitsFile(hits, out); });
  const std::string fault = commitResults(file);
  if (!fault.empty()) {
    std::cerr << TOOL << ": " << fault << '\n';
    return 1;
  }
  std::cerr << TOOL << ": blocks ";
  // Back to counting from 1 for the reader: firstBlock 9 and endBlock 20 print as 10-20. An empty
  // range has no such form and prints as "none".
  if (hits.firstBlock < hits.endBlock) {
    std::cerr << hits.firstBlock + 1 << '-' << hits.endBlock;
  } else {
    std::cerr << "none";
  }
  std::cerr << " of " << hits.runBlocks << ": " << counted(loaded.spectra.size(), "spectrum", "spectra")
            << " searched, " << loaded.skipped.size() << " skipped" << skippedKinds(loaded.skipped) << "; hits in "
            << options.hitsPath << '\n';
  return 0;
}

void printSummary(const RunInputs& inputs, const CutOff& cutOff, const RunCounts& counts, const std::string& outputDir,
                  double totalSeconds) {
  const LoadedSpectra& loaded = inputs.loaded;
  const PreparedDatabase& database = inputs.database;
  // The number read is the sum of searched and skipped spectra, the same sum that search() hands
  // to the report.
  std::cerr << TOOL << ": spectra: " << loaded.spectra.size() + loaded.skipped.size() << " read, "
            << loaded.skipped.size() << " skipped" << skippedKinds(loaded.skipped) << '\n';
  if (!inputs.features.path.empty())
    std::cerr << TOOL << ": features: " << featureSummary(inputs.features, loaded.spectra.size()) << '\n';
  std::cerr << TOOL << ": proteins: " << database.proteinsRead << " read, " << database.skippedProteins.size()
            << " skipped" << skippedKinds(database.skippedProteins);
  if (database.sameSequence > 0) std::cerr << ", " << database.sameSequence << " repeating an earlier sequence";
  // Prints targets, not the size of the protein list, which also holds a decoy for each target.
  std::cerr << "; " << database.targets << " searched with as many decoys\n";
  std::cerr << TOOL << ": PTMs: " << database.ptmsRead << " read, " << database.ptms.size() << " searched";
  if (!database.ptms.empty()) std::cerr << " (" << ptmNames(database.ptms, SUMMARY_PTM_NAMES) << ')';
  std::cerr << '\n';
  std::cerr << TOOL << ": " << counted(counts.stats.fills, "alignment", "alignments");
  if (counts.stats.tooLarge > 0) std::cerr << " (" << counts.stats.tooLarge << " too large, left out)";
  std::cerr << "; " << counted(counts.hits, "spectrum", "spectra") << " with a hit";
  if (counts.failed > 0) std::cerr << ", " << counted(counts.failed, "spectrum", "spectra") << " not searched";
  std::cerr << '\n';
  std::cerr << TOOL << ": " << counted(counts.identified, "spectrum", "spectra")
            << " identified at " << cutOffText(cutOff) << " (" << counted(counts.decoysAbove, "decoy", "decoys")
            << " above the cut-off)\n";
  const std::string small = smallRunSentence(cutOff);
  if (!small.empty()) std::cerr << TOOL << ": " << lineText(small) << '\n';
  std::cerr << TOOL << ": done in " << std::fixed << std::setprecision(1) << totalSeconds << " s; results in "
            << outputDir << '\n';
}

// The results folder, or the folder of the hits file, checked before the
// search; nothing after a message when the files cannot go there.
std::optional<OutputFolderCheck> checkOutput(const SearchOptions& options, const std::string& outputDir, int& status) {
  OutputFolderCheck check;
  if (!options.hitsPath.empty()) {
    // An empty message means that the hits file can be written, so the status follows from the
    // message.
    check.message = unwritableTarget({options.hitsPath});
    check.status = check.message.empty() ? 0 : 1;
  } else {
    // The names depend on writeCandidates just as the later writing does through files.candidates;
    // the two must agree, or a file would be written that was not checked here.
    std::vector<std::string> targets;
    for (const std::string& name : report::runFileNames(options.writeCandidates))
      targets.push_back((fs::path(outputDir) / name).string());
    check = checkOutputFolder(outputDir, targets, false, options.force);
  }
  if (check.status == 0) return check;
  std::cerr << TOOL << ": " << check.message << '\n';
  // Written on failure alone. On success the caller gets the check itself, whose oldResults it
  // needs when it commits the new files.
  status = check.status;
  return std::nullopt;
}

int search(const SearchOptions& options, int argc, const char* const* argv) {
  const Clock::time_point started = Clock::now();
  // hardware_concurrency may return 0 when the number of cores is unknown; at least one thread is
  // needed, also because searchSpectra divides by this number.
  const unsigned threads = options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  const std::string outputDir = options.outputDir.empty() ? defaultOutputDir(options.spectraPath) : options.outputDir;
  int status = 1;
  // Comes before any input is read, so that a folder that cannot take the results is reported at
  // once and not after a long search.
  const std::optional<OutputFolderCheck> output = checkOutput(options, outputDir, status);
  if (!output) return status;
  const std::optional<RunInputs> inputs = readInputs(options);
  if (!inputs) return 1;

  double searchSeconds = 0.0;
  // searchSpectra lowers this when fewer threads could be started; localization and the settings
  // file then use the number that really ran.
  unsigned threadsRun = threads;
  std::optional<std::vector<SpectrumResult>> results =
      searchSpectra(options, *inputs, threads, searchSeconds, threadsRun);
  if (!results) return 1;
  // A shard stops here: q-values and the cut-off depend on the hits of the whole run, so they are
  // left to the merge.
  if (!options.hitsPath.empty()) return writeShard(options, *inputs, *results);

  const PreparedDatabase& database = inputs->database;
  const LoadedSpectra& loaded = inputs->loaded;
  // Fills in the q-values in place, so it must precede the cut-off, the tables and the counts,
  // which work on the same results.
  assignQValues(*results, database.proteins);
  if (options.localization) {
    const std::string unweighed =
        unweighedWarning(localizeHits(*results, loaded.spectra, database, options.settings.ppm, threadsRun));
    if (!unweighed.empty()) warn(unweighed);
  }
  // The tables and countRun get this same cut-off, so that they agree on which spectra count as
  // identified.
  const CutOff cutOff = cutOffFor(options.fdr, options.eValue, spectraWithTargetHit(*results));
  const ResultContext context{loaded.spectra, database.proteins, database.ptms, options.settings, cutOff};
  const report::ReportRun run =
      reportRunOf(database, options.spectraPath, options.databasePath, inputs->ptmPath,
                  loaded.spectra.size() + loaded.skipped.size(), loaded.skipped.size());
  report::RunFileOptions files;
  files.candidates = options.writeCandidates;
  double totalSeconds = 0.0;
  // A callback, so that the total time is measured when the settings text is made, not when it is
  // set up here. It also stores that time in totalSeconds, which printSummary shows afterwards, so
  // both give the same figure. It refers to local variables and must not be called after search()
  // returns.
  files.settings = [&] {
    totalSeconds = secondsSince(started);
    std::ostringstream out;
    out << "version\t" << TESSALINE_VERSION << "\ncommand\t" << commandLineText(argc, argv) << "\nspectra\t"
        << options.spectraPath << "\ndatabase\t" << options.databasePath << "\nptms\t" << inputs->ptmPath
        << "\nsearched_ptms\t" << ptmNames(database.ptms) << "\nthreads\t" << threadsRun << "\nsearch_seconds\t"
        << searchSeconds << "\ntotal_seconds\t" << totalSeconds << '\n';
    return out.str();
  };
  FileSet set;
  report::addRunFiles(set, outputDir, context, *results, run, files);
  // The earlier results found by checkOutput are handed to the same set as the new files, so
  // nothing is removed before the commit.
  for (const std::string& old : output->oldResults) set.drop(old);
  const std::string fault = commitResults(set);
  if (!fault.empty()) {
    std::cerr << TOOL << ": " << fault << '\n';
    return 1;
  }
  // Comes after the commit, as the last line tells the user where the results are.
  printSummary(*inputs, cutOff, countRun(*results, database.proteins, cutOff), outputDir, totalSeconds);
  return 0;
}

// --prepare-index: a database or PTM file that cannot be read stops it as
// it stops a search.
int prepareIndexFile(const SearchOptions& options) {
  const std::string ptmPath = ptmFileOf(options);
  if (ptmPath.empty()) return 1;
  try {
    // Passes on the status of the index step; an InputError from it is handled below in the same
    // way as in readInputs.
    return prepareIndexOnly(options, ptmPath);
  } catch (const InputError& error) {
    const InputRole role = error.file() == ptmPath ? InputRole::PtmFile : InputRole::Database;
    std::cerr << TOOL << ": " << withWrongFileHint(error.what(), error.file(), role) << '\n';
    return 1;
  }
}

}  // namespace

int runSearchTool(int argc, const char* const* argv) {
  const ParsedCommandLine parsed = parseSearchCommandLine(argc, argv);
  // No options means that the help, the version or a usage error has already been written, so
  // there is nothing to add but the status.
  if (!parsed.options) return parsed.exitStatus;
  // Set up before either branch below, because both the index step and the search write files that
  // an interruption could leave half done.
  undoUnfinishedWritesOnSignal();
  const SearchOptions& options = *parsed.options;
  // Must be decided before search(), which needs a spectra path; in this mode the parser has left
  // that path empty.
  if (options.prepareIndexOnly) return prepareIndexFile(options);
  return search(options, argc, argv);
}

}  // namespace tessaline::search
