/*
 * Runs a search from the command line to the written results: runSearchTool parses the arguments
 * and search does the rest in one pass. Inputs are loaded and decoys added first, then the index,
 * random match model and matcher are built over that one protein list, the spectra are searched
 * and q-values assigned. Hits name their protein by its place in the list, so the list must keep
 * its order until the last table is written. Messages go to stderr, and a failed step ends the run
 * with status 1.
 */
#include "search/search_tool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include "chem/config.h"
#include "common/input_error.h"
#include "database/fasta_reader.h"
#include "report/report_page.h"
#include "search/fragment_index.h"
#include "search/input_loading.h"
#include "search/output_file.h"
#include "search/proteoform_match.h"
#include "search/result_tables.h"
#include "search/search_confidence.h"
#include "search/search_inputs.h"
#include "search/search_options.h"
#include "search/search_run.h"

namespace tessaline::search {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* TOOL = "tessaline-search";

// The clock is steady, so a change of the system time during a run cannot make a duration
// negative.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void warn(const std::string& message) { std::cerr << TOOL << ": warning: " << message << '\n'; }

// The common PTM set installed beside the tool, or copied into the build tree.
std::string defaultPtmFile() {
  // The error_code overloads report a failed lookup here without throwing, so a missing link or
  // file just leads to the empty result.
  std::error_code error;
  // On Linux this link names the running executable, whatever the working directory or PATH.
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const fs::path dir = exe.parent_path();
  // The installed place is tried first: for /opt/t/bin the first candidate normalises to
  // /opt/t/share/tessaline/TopDownPTMs.txt.
  for (const fs::path& candidate :
       {dir / ".." / "share" / "tessaline" / "TopDownPTMs.txt", dir / "share" / "tessaline" / "TopDownPTMs.txt"}) {
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return "";
}

// Only the last extension is replaced: "runs/a.b.msalign" gives "runs/a.b_tessaline", beside the
// spectra.
std::string defaultOutputDir(const std::string& spectraPath) {
  fs::path path(spectraPath);
  path.replace_extension();
  return path.string() + "_tessaline";
}

// Spectra done of total, rate and time left, on one line of a terminal.
class Progress {
 public:
  // Timing starts at construction, so the object is made right before the search; otherwise the
  // loading time would lower the rate.
  Progress(std::size_t total, bool show) : total_(total), show_(show), start_(Clock::now()) {}
  void update(std::size_t done) {
    if (!show_) return;
    const double elapsed = secondsSince(start_);
    // At most two updates a second are drawn, but the final count always passes so that the line
    // ends complete.
    if (done < total_ && elapsed - lastShown_ < 0.5) return;
    lastShown_ = elapsed;
    const double rate = elapsed > 0 ? done / elapsed : 0.0;
    // The rate is the average since the start: 200 of 1000 spectra after 10 s give 20/s and 40 s
    // left. A zero rate shows 0 and avoids the division.
    const double left = rate > 0 ? (total_ - done) / rate : 0.0;
    // The carriage return redraws the same line, and the trailing blanks cover what a slightly
    // longer earlier text left behind.
    std::fprintf(stderr, "\r%s: %zu/%zu spectra, %.1f/s, %.0f s left   ", TOOL, done, total_, rate, left);
    // Ends the redrawn line, so that the next message starts on its own.
    if (done == total_) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  std::size_t total_;
  bool show_;
  Clock::time_point start_;
  // Below zero by more than the half-second gap, so the first update is drawn even at elapsed time
  // 0.
  double lastShown_ = -1.0;
};

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// " (2 without peaks, 1 not ETD or ECD)", or nothing.
std::string skippedKinds(const std::vector<SkippedInput>& skipped) {
  // A vector rather than a map keeps the kinds in the order they first occur among the skipped
  // inputs.
  std::vector<std::pair<std::string, std::size_t>> kinds;
  for (const SkippedInput& item : skipped) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const auto& kind) { return kind.first == item.kind; });
    if (it == kinds.end()) {
      kinds.emplace_back(item.kind, 1);
    } else {
      ++it->second;
    }
  }
  std::string text;
  // The first kind opens the bracket and later ones add a comma; with no kinds the text stays
  // empty and gets no closing bracket.
  for (const auto& [kind, count] : kinds) text += (text.empty() ? " (" : ", ") + std::to_string(count) + " " + kind;
  return text.empty() ? text : text + ")";
}

std::string commandLineText(int argc, const char* const* argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) text += ' ';
    text += argv[i];
  }
  return text;
}

// Returns 0 only after every output has been written, and 1 at the first step that fails.
int search(const SearchOptions& options, int argc, const char* const* argv) {
  const Clock::time_point started = Clock::now();
  // hardware_concurrency may return 0 when the count is unknown; at least one thread is needed,
  // also because the table budget below is divided by this number.
  const unsigned threads = options.threads > 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  const std::string outputDir = options.outputDir.empty() ? defaultOutputDir(options.spectraPath) : options.outputDir;
  std::string ptmPath = options.ptmPath;
  if (ptmPath.empty()) {
    ptmPath = defaultPtmFile();
    if (ptmPath.empty()) {
      std::cerr << TOOL
                << ": cannot find the common PTM file (share/tessaline/TopDownPTMs.txt); give one with --ptms\n";
      return 1;
    }
  }

  Config config = searchConfig(options.fixedMods);
  std::vector<PtmDefinition> filePtms;
  std::vector<database::ProteinEntry> entries;
  LoadedSpectra loaded;
  // An InputError from any of the three files ends the run, while single entries that cannot be
  // used come back in the skipped lists and only cause warnings.
  try {
    filePtms = readSearchPtms(ptmPath, config);
    entries = database::readFastaFile(options.databasePath);
    loaded = loadSpectra(options.spectraPath);
  } catch (const InputError& error) {
    std::cerr << TOOL << ": " << error.what() << '\n';
    return 1;
  }

  PreparedProteins prepared = prepareProteins(entries, config);
  for (const SkippedInput& skipped : prepared.skipped) {
    warn(locatedMessage(options.databasePath, skipped.line, "protein " + skipped.name + " skipped: " + skipped.reason));
  }
  for (const SkippedInput& skipped : loaded.skipped) {
    warn(locatedMessage(options.spectraPath, skipped.line, "spectrum " + skipped.name + " skipped: " + skipped.reason));
  }
  // Checked after the skips, so a database whose entries were all skipped stops here too.
  if (prepared.proteins.empty()) {
    std::cerr << TOOL << ": " << options.databasePath << ": no protein to search\n";
    return 1;
  }

  // Taken before addDecoys, because afterwards the list holds the decoys as well; the report and
  // the summary give this number.
  const std::size_t targets = prepared.proteins.size();
  std::size_t sameSequence = 0;
  for (const SearchProtein& protein : prepared.proteins) sameSequence += protein.sameSequence.size();
  // Must come before the index, the model and the search are built, since all of them take the
  // list with its decoys.
  addDecoys(prepared.proteins, config);

  const std::vector<PtmDefinition> ptms = alignedPtms(filePtms, options.nTermForms);
  MatchSettings settings;
  settings.maxSpecific = options.maxSpecific;
  settings.maxGeneral = options.maxGeneral;
  settings.ppm = options.ppm;
  settings.forms = options.nTermForms;
  // A budget of 2 GiB is divided among the threads, with a floor of 64 MiB: 8 threads get 256 MiB
  // each, while 64 threads would get 32 MiB and are raised to 64.
  settings.maxTableBytes = std::max<std::uint64_t>(std::uint64_t{64} << 20, (std::uint64_t{2} << 30) / threads);
  const FragmentIndex index(prepared.proteins, options.nTermForms);
  const confidence::RandomMatchModel model = randomMatchModelFor(prepared.proteins, settings);
  const ProteoformMatcher matcher(config, ptms, settings, model);
  // Keeps references to the proteins and the matcher, so both must outlive it.
  const SpectrumSearch spectrumSearch(prepared.proteins, index, matcher, model, options.candidates);

  const Clock::time_point searchStart = Clock::now();
  // Progress is drawn only on a terminal, because carriage returns would clutter a log file.
  Progress progress(loaded.spectra.size(), !options.quiet && ::isatty(STDERR_FILENO));
  std::vector<SpectrumResult> results;
  // An exception ends the whole run; a spectrum that fails alone carries its reason in its
  // result's problem and is warned about below.
  try {
    results = searchAll(spectrumSearch, loaded.spectra, threads, [&](std::size_t done) { progress.update(done); });
  } catch (const std::exception& error) {
    std::cerr << TOOL << ": search failed: " << error.what() << '\n';
    return 1;
  }
  const double searchSeconds = secondsSince(searchStart);
  // Needs the best hits of all spectra, so it waits for the whole search, and it must precede the
  // counting and the report, which use the q-values.
  assignQValues(results, prepared.proteins);
  std::size_t failed = 0;
  // Result i belongs to spectrum i, which is how the warning finds the id.
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].problem.empty()) continue;
    ++failed;
    warn("spectrum " + loaded.spectra[i].id + " not searched: " + results[i].problem);
  }

  std::error_code error;
  // Makes missing parent directories too, and an existing directory is no error.
  fs::create_directories(outputDir, error);
  if (error) {
    std::cerr << TOOL << ": cannot create " << outputDir << ": " << error.message() << '\n';
    return 1;
  }
  const ResultContext context{loaded.spectra, prepared.proteins, ptms, options.fixedMods, options.fdr, options.ppm};
  struct Output {
    const char* name;
    std::function<void(std::ostream&)> write;
  };
  // The writers capture by reference and run only in the loop further down, so whatever they use
  // must live until then.
  std::vector<Output> outputs = {
      {"prsms.tsv", [&](std::ostream& out) { writePrsmTable(context, results, out); }},
      {"proteoforms.tsv", [&](std::ostream& out) { writeProteoformTable(context, results, out); }},
  };
  if (options.writeCandidates) {
    outputs.push_back({"candidates.tsv", [&](std::ostream& out) { writeCandidateTable(context, results, out); }});
  }
  std::size_t hits = 0;
  std::size_t identified = 0;
  std::size_t decoysAbove = 0;
  MatchStats stats;
  for (const SpectrumResult& result : results) {
    if (result.best) ++hits;
    if (result.best && result.qValue <= options.fdr) {
      // The hit's protein decides which counter grows: of 12 hits within the cut-off, one on a
      // decoy, 11 count as identified and 1 as a decoy.
      ++(prepared.proteins[result.best->protein].decoy ? decoysAbove : identified);
    }
    stats.fills += result.stats.fills;
    stats.tooLarge += result.stats.tooLarge;
  }
  report::ReportRun run;
  run.version = TESSALINE_VERSION;
  run.spectraFile = fs::path(options.spectraPath).filename().string();
  run.databaseFile = fs::path(options.databasePath).filename().string();
  run.ptmFile = fs::path(ptmPath).filename().string();
  // The loader keeps skipped spectra apart, so both are added: 98 loaded and 2 skipped make 100
  // read.
  run.spectraRead = loaded.spectra.size() + loaded.skipped.size();
  run.spectraSkipped = loaded.skipped.size();
  run.proteinsRead = entries.size();
  run.proteinsSkipped = prepared.skipped.size();
  run.proteinsSearched = targets;
  run.maxSpecific = options.maxSpecific;
  run.maxGeneral = options.maxGeneral;
  run.nTermForms = options.nTermForms;
  // The page is built in memory before any file is written, so a failure here leaves no new tables
  // behind.
  std::string page;
  try {
    page = report::reportPage(context, results, run);
  } catch (const std::exception& error) {
    std::cerr << TOOL << ": cannot build report.html: " << error.what() << '\n';
    return 1;
  }
  outputs.push_back({"report.html", [&](std::ostream& out) { out << page; }});
  // Taken before the files are written because settings.txt itself records it; the time for
  // writing is not included.
  const double totalSeconds = secondsSince(started);
  outputs.push_back({"settings.txt", [&](std::ostream& out) {
                       out << "version\t" << TESSALINE_VERSION << "\ncommand\t" << commandLineText(argc, argv)
                           << "\nspectra\t" << options.spectraPath << "\ndatabase\t" << options.databasePath
                           << "\nptms\t" << ptmPath << "\nthreads\t" << threads << "\nsearch_seconds\t" << searchSeconds
                           << "\ntotal_seconds\t" << totalSeconds << '\n';
                     }});
  // Files are written in list order and the first fault stops the run, leaving those already
  // written in place.
  for (const Output& output : outputs) {
    const std::string fault = writeFileWhole((fs::path(outputDir) / output.name).string(), output.write);
    if (!fault.empty()) {
      std::cerr << TOOL << ": " << fault << '\n';
      return 1;
    }
  }

  std::cerr << TOOL << ": spectra: " << loaded.spectra.size() + loaded.skipped.size() << " read, "
            << loaded.skipped.size() << " skipped" << skippedKinds(loaded.skipped) << '\n';
  std::cerr << TOOL << ": proteins: " << entries.size() << " read, " << prepared.skipped.size() << " skipped"
            << skippedKinds(prepared.skipped);
  if (sameSequence > 0) std::cerr << ", " << sameSequence << " repeating an earlier sequence";
  std::cerr << "; " << targets << " searched with as many decoys\n";
  std::cerr << TOOL << ": " << counted(stats.fills, "alignment", "alignments");
  if (stats.tooLarge > 0) std::cerr << " (" << stats.tooLarge << " too large, left out)";
  std::cerr << "; " << counted(hits, "spectrum", "spectra") << " with a hit";
  if (failed > 0) std::cerr << ", " << counted(failed, "spectrum", "spectra") << " not searched";
  std::cerr << '\n';
  std::cerr << TOOL << ": " << counted(identified, "spectrum", "spectra") << " identified at q-value <= " << options.fdr
            << " (" << counted(decoysAbove, "decoy", "decoys") << " above the cut-off)\n";
  // std::fixed and the precision stay set on the stream, so this line comes last: a cut-off of
  // 0.01 printed after it would read 0.0.
  std::cerr << TOOL << ": done in " << std::fixed << std::setprecision(1) << totalSeconds << " s; results in "
            << outputDir << '\n';
  return 0;
}

}  // namespace

int runSearchTool(int argc, const char* const* argv) {
  const ParsedCommandLine parsed = parseSearchCommandLine(argc, argv);
  // No options means the parser has already written the help, version or error, so only its status
  // is passed on.
  if (!parsed.options) return parsed.exitStatus;
  return search(*parsed.options, argc, argv);
}

}  // namespace tessaline::search
