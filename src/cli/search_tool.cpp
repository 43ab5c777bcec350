#include "cli/search_tool.h"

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
#include "cli/search_options.h"
#include "common/input_error.h"
#include "common/whole_file.h"
#include "confidence/decoy_proteins.h"
#include "confidence/search_confidence.h"
#include "filter/fragment_index.h"
#include "input/fasta_reader.h"
#include "input/input_loading.h"
#include "input/installed_ptms.h"
#include "input/search_inputs.h"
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
using Clock = std::chrono::steady_clock;

constexpr const char* TOOL = "tessaline-search";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void warn(const std::string& message) { std::cerr << TOOL << ": warning: " << message << '\n'; }

std::string defaultOutputDir(const std::string& spectraPath) {
  fs::path path(spectraPath);
  path.replace_extension();
  return path.string() + "_tessaline";
}

// Spectra done of total, rate and time left, on one line of a terminal.
class Progress {
 public:
  Progress(std::size_t total, bool show) : total_(total), show_(show), start_(Clock::now()) {}
  void update(std::size_t done) {
    if (!show_) return;
    const double elapsed = secondsSince(start_);
    if (done < total_ && elapsed - lastShown_ < 0.5) return;
    lastShown_ = elapsed;
    const double rate = elapsed > 0 ? done / elapsed : 0.0;
    const double left = rate > 0 ? (total_ - done) / rate : 0.0;
    std::fprintf(stderr, "\r%s: %zu/%zu spectra, %.1f/s, %.0f s left   ", TOOL, done, total_, rate, left);
    if (done == total_) std::fprintf(stderr, "\n");
    std::fflush(stderr);
  }

 private:
  std::size_t total_;
  bool show_;
  Clock::time_point start_;
  double lastShown_ = -1.0;
};

// A shard's search: its raw hits, for tessaline-merge, instead of the tables.
int writeShard(const SearchOptions& options, const std::string& ptmPath, const LoadedSpectra& loaded,
               const std::vector<SpectrumResult>& results) {
  shard::HitsFile hits;
  hits.toolVersion = TESSALINE_VERSION;
  hits.settings = {options.maxSpecific,    options.maxGeneral,    options.ppm,
                   options.nTermFormsText, options.fixedModsText, options.candidates};
  try {
    hits.inputs = {shard::fingerprintOf(options.spectraPath), shard::fingerprintOf(options.databasePath),
                   shard::fingerprintOf(ptmPath)};
  } catch (const InputError& error) {
    std::cerr << TOOL << ": " << error.what() << '\n';
    return 1;
  }
  hits.runBlocks = loaded.blocks;
  hits.firstBlock = std::min(options.firstBlock, loaded.blocks);
  hits.endBlock = std::min(options.endBlock, loaded.blocks);
  for (std::size_t i = 0; i < loaded.skipped.size(); ++i)
    hits.skipped.push_back({loaded.skippedBlocks[i], loaded.skipped[i]});
  for (std::size_t i = 0; i < loaded.spectra.size(); ++i) {
    hits.spectra.push_back({loaded.spectrumBlocks[i], loaded.spectra[i], results[i]});
  }
  const std::string fault =
      writeWholeFile(options.hitsPath, [&](std::ostream& out) { shard::writeHitsFile(hits, out); }).describe();
  if (!fault.empty()) {
    std::cerr << TOOL << ": " << fault << '\n';
    return 1;
  }
  std::cerr << TOOL << ": blocks ";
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

int search(const SearchOptions& options, int argc, const char* const* argv) {
  const Clock::time_point started = Clock::now();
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
  try {
    filePtms = readSearchPtms(ptmPath, config);
    entries = database::readFastaFile(options.databasePath);
    loaded = loadSpectra(options.spectraPath, options.firstBlock, options.endBlock);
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
  if (prepared.proteins.empty()) {
    std::cerr << TOOL << ": " << options.databasePath << ": no protein to search\n";
    return 1;
  }

  const std::size_t targets = prepared.proteins.size();
  std::size_t sameSequence = 0;
  for (const SearchProtein& protein : prepared.proteins) sameSequence += protein.sameSequence.size();
  addDecoys(prepared.proteins, config);

  const std::vector<PtmDefinition> ptms = alignedPtms(filePtms, options.nTermForms);
  MatchSettings settings;
  settings.maxSpecific = options.maxSpecific;
  settings.maxGeneral = options.maxGeneral;
  settings.ppm = options.ppm;
  settings.forms = options.nTermForms;
  settings.maxTableBytes = std::max<std::uint64_t>(std::uint64_t{64} << 20, (std::uint64_t{2} << 30) / threads);
  const FragmentIndex index(prepared.proteins, options.nTermForms);
  const confidence::RandomMatchModel model = randomMatchModelFor(prepared.proteins, settings);
  const ProteoformMatcher matcher(config, ptms, settings, model);
  const SpectrumSearch spectrumSearch(prepared.proteins, index, matcher, model, options.candidates);

  const Clock::time_point searchStart = Clock::now();
  Progress progress(loaded.spectra.size(), !options.quiet && ::isatty(STDERR_FILENO));
  std::vector<SpectrumResult> results;
  try {
    results = searchAll(spectrumSearch, loaded.spectra, threads, [&](std::size_t done) { progress.update(done); });
  } catch (const std::exception& error) {
    std::cerr << TOOL << ": search failed: " << error.what() << '\n';
    return 1;
  }
  const double searchSeconds = secondsSince(searchStart);
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (!results[i].problem.empty()) warn("spectrum " + loaded.spectra[i].id + " not searched: " + results[i].problem);
  }
  if (!options.hitsPath.empty()) return writeShard(options, ptmPath, loaded, results);
  assignQValues(results, prepared.proteins);

  const ResultContext context{loaded.spectra, prepared.proteins, ptms, options.fixedMods, options.fdr, options.ppm};
  const RunCounts counts = countRun(results, prepared.proteins, options.fdr);
  report::ReportRun run;
  run.version = TESSALINE_VERSION;
  run.spectraFile = fs::path(options.spectraPath).filename().string();
  run.databaseFile = fs::path(options.databasePath).filename().string();
  run.ptmFile = fs::path(ptmPath).filename().string();
  run.spectraRead = loaded.spectra.size() + loaded.skipped.size();
  run.spectraSkipped = loaded.skipped.size();
  run.proteinsRead = entries.size();
  run.proteinsSkipped = prepared.skipped.size();
  run.proteinsSearched = targets;
  run.maxSpecific = options.maxSpecific;
  run.maxGeneral = options.maxGeneral;
  run.nTermForms = options.nTermForms;
  report::RunFileOptions files;
  files.candidates = options.writeCandidates;
  double totalSeconds = 0.0;
  files.settings = [&] {
    totalSeconds = secondsSince(started);
    std::ostringstream out;
    out << "version\t" << TESSALINE_VERSION << "\ncommand\t" << commandLineText(argc, argv) << "\nspectra\t"
        << options.spectraPath << "\ndatabase\t" << options.databasePath << "\nptms\t" << ptmPath << "\nthreads\t"
        << threads << "\nsearch_seconds\t" << searchSeconds << "\ntotal_seconds\t" << totalSeconds << '\n';
    return out.str();
  };
  const std::string fault = report::writeRunFiles(outputDir, context, results, run, files);
  if (!fault.empty()) {
    std::cerr << TOOL << ": " << fault << '\n';
    return 1;
  }

  std::cerr << TOOL << ": spectra: " << loaded.spectra.size() + loaded.skipped.size() << " read, "
            << loaded.skipped.size() << " skipped" << skippedKinds(loaded.skipped) << '\n';
  std::cerr << TOOL << ": proteins: " << entries.size() << " read, " << prepared.skipped.size() << " skipped"
            << skippedKinds(prepared.skipped);
  if (sameSequence > 0) std::cerr << ", " << sameSequence << " repeating an earlier sequence";
  std::cerr << "; " << targets << " searched with as many decoys\n";
  std::cerr << TOOL << ": " << counted(counts.stats.fills, "alignment", "alignments");
  if (counts.stats.tooLarge > 0) std::cerr << " (" << counts.stats.tooLarge << " too large, left out)";
  std::cerr << "; " << counted(counts.hits, "spectrum", "spectra") << " with a hit";
  if (counts.failed > 0) std::cerr << ", " << counted(counts.failed, "spectrum", "spectra") << " not searched";
  std::cerr << '\n';
  std::cerr << TOOL << ": " << counted(counts.identified, "spectrum", "spectra")
            << " identified at q-value <= " << options.fdr << " (" << counted(counts.decoysAbove, "decoy", "decoys")
            << " above the cut-off)\n";
  std::cerr << TOOL << ": done in " << std::fixed << std::setprecision(1) << totalSeconds << " s; results in "
            << outputDir << '\n';
  return 0;
}

}  // namespace

int runSearchTool(int argc, const char* const* argv) {
  const ParsedCommandLine parsed = parseSearchCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  return search(*parsed.options, argc, argv);
}

}  // namespace tessaline::search
