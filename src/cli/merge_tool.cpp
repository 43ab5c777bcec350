/*
 * Merges shard hits into the results of a whole run or study. merge() drives it in a fixed order:
 * read and combine the hits files, check the results folder, prepare the database the shards
 * searched, assign q-values, localize, choose the cut-off, then collect the output files in one
 * FileSet and commit it. The MergedShards object passes through these steps and is changed in
 * place: readDatabase fills in its parsed settings, and the later steps add q-values and sites to
 * its results. A step that fails prints its message and ends the merge before the commit.
 */
#include "cli/merge_tool.h"

#include <chrono>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "cli/hit_localization.h"
#include "cli/merge_options.h"
#include "cli/output_folder.h"
#include "cli/run_inputs.h"
#include "cli/signal_cleanup.h"
#include "cli/study_proteoforms.h"
#include "common/file_set.h"
#include "common/input_error.h"
#include "confidence/search_confidence.h"
#include "input/fixed_modifications.h"
#include "input/installed_ptms.h"
#include "output/run_counts.h"
#include "output/run_files.h"
#include "output/summary_text.h"
#include "shard/hit_checks.h"
#include "shard/run_merge.h"

namespace tessaline::shard {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using search::SpectrumResult;

constexpr const char* TOOL = "tessaline-merge";

int fail(const std::string& message) {
  std::cerr << TOOL << ": " << message << '\n';
  return 1;
}

// The given file must be the one the shards searched.
std::string sameFile(const std::string& path, const InputFingerprint& searched, const char* what) {
  const InputFingerprint given = fingerprintOf(path);
  // Size and hash decide, not the name, so a renamed or moved copy of the same file is accepted;
  // the searched name appears only in the message.
  if (given.bytes == searched.bytes && given.hash == searched.hash) return "";
  return path + " is not the " + what + " the shards searched (" + searched.name + ", " +
         std::to_string(searched.bytes) + " bytes)";
}

// The shards' hits, merged run by run; nothing (after a message) when they
// cannot be read, were written by another version or do not fit together.
std::optional<MergedShards> readShards(const MergeOptions& options, int& status) {
  // Set first so that the failures below end with status 1; several runs without --study change it
  // to 2. After a success the caller does not look at it.
  status = 1;
  std::vector<NamedHits> shards;
  MergedShards merged;
  try {
    for (const std::string& path : options.hitsPaths) {
      std::ifstream in = openInputFile(path);
      shards.push_back({path, readHitsFile(in, path)});
    }
    merged = mergeShards(std::move(shards));
  } catch (const InputError& error) {
    fail(error.what());
    return std::nullopt;
  }
  if (merged.toolVersion != TESSALINE_VERSION) {
    fail(options.hitsPaths.front() + ": written by tessaline-search " + merged.toolVersion +
         "; this tessaline-merge is " TESSALINE_VERSION ", so the merge could differ from one search");
    return std::nullopt;
  }
  if (!options.study && merged.runs.size() > 1) {
    std::cerr << TOOL << ": the shards hold " << merged.runs.size() << " runs (" << merged.runs[0].spectraFile.name
              << ", " << merged.runs[1].spectraFile.name << (merged.runs.size() > 2 ? ", ..." : "")
              << "); merge them one run at a time, or together with --study\n";
    status = 2;
    return std::nullopt;
  }
  std::set<std::string> folders;
  for (const MergedRun& run : merged.runs) {
    // Stems are compared, not full names, because a study names its run folders by stem: a.msalign
    // and a.txt would both write into OUTPUT/a. A single run cannot clash.
    if (!folders.insert(fs::path(run.spectraFile.name).stem().string()).second) {
      fail("two runs are called " + run.spectraFile.name + "; give their msalign files different names");
      return std::nullopt;
    }
  }
  return merged;
}

// The database and PTM file the shards searched, prepared as the search
// prepared them; nothing (after a message) when they are other files.
std::optional<search::PreparedDatabase> readDatabase(const MergeOptions& options, MergedShards& merged,
                                                     const std::string& ptmPath) {
  // The lists as the shards were given them, parsed as the search parsed them.
  std::string fault;
  const auto fixed = search::parseFixedModifications(merged.settings.fixedModsText, fault);
  std::string unknown;
  const auto forms = search::parseNTermForms(merged.settings.nTermFormsText, unknown);
  // A list that does not parse comes back empty; either one ends the merge with the same message,
  // without the detail left in fault or unknown.
  if (!fixed || !forms) {
    fail(options.hitsPaths.front() + ": cannot read the shards' settings");
    return std::nullopt;
  }
  // Must be filled before prepareDatabase, which gets these settings to build the protein list
  // that the hits refer to by index.
  merged.settings.fixedMods = *fixed;
  merged.settings.nTermForms = *forms;
  try {
    for (const std::string& problem :
         {sameFile(options.databasePath, merged.database, "database"), sameFile(ptmPath, merged.ptms, "PTM file")}) {
      if (!problem.empty()) {
        fail(problem);
        return std::nullopt;
      }
    }
    search::PreparedDatabase database = search::prepareDatabase(options.databasePath, ptmPath, merged.settings);
    for (const MergedRun& run : merged.runs) {
      // The indexes in the hits are checked against the list sizes here because localizeHits later
      // uses id.protein to index the proteins directly.
      const std::string problem = faultInReferences(run, database.proteins.size(), database.ptms.size());
      if (!problem.empty()) {
        fail(problem + "; were the shards searched with another database or PTM file?");
        return std::nullopt;
      }
      const std::string damage = faultInHitValues(run, database.proteins);
      if (!damage.empty()) {
        fail(damage + ", which no search writes; is the hits file damaged?");
        return std::nullopt;
      }
    }
    return database;
  } catch (const InputError& error) {
    fail(error.what());
    return std::nullopt;
  }
}

// q-values: each run over its own hits, or one competition over the study.
void assignRunQValues(std::vector<MergedRun>& runs, bool study, const std::vector<search::SearchProtein>& proteins) {
  if (!study) {
    // readShards has let through no more than one run without --study, so front() is the whole
    // merge.
    search::assignQValues(runs.front().results, proteins);
    return;
  }
  std::vector<SpectrumResult> all;
  for (const MergedRun& run : runs) all.insert(all.end(), run.results.begin(), run.results.end());
  search::assignQValues(all, proteins);
  std::size_t at = 0;
  for (MergedRun& run : runs) {
    // Copies the q-values back by position, which relies on assignQValues keeping the order of the
    // list: with runs of 3 and 2 results, positions 0 to 2 go to the first and 3 to 4 to the
    // second.
    for (SpectrumResult& result : run.results) result.qValue = all[at++].qValue;
  }
}

// The folder each run's files go to: the results folder, or in a study a
// folder in it named after the run's msalign file.
std::string runFolder(const MergeOptions& options, const MergedRun& run) {
  if (!options.study) return options.outputDir;
  // With --study, output folder out and run a.msalign give out/a.
  return (fs::path(options.outputDir) / fs::path(run.spectraFile.name).stem()).string();
}

// Every file the merge writes.
std::vector<std::string> mergeTargets(const MergeOptions& options, const MergedShards& merged) {
  std::vector<std::string> targets;
  // Has to name the same paths that merge() adds to its FileSet, since the folder check sees only
  // this list.
  for (const MergedRun& run : merged.runs) {
    for (const std::string& name : report::runFileNames(options.writeCandidates))
      targets.push_back((fs::path(runFolder(options, run)) / name).string());
  }
  if (options.study) {
    targets.push_back((fs::path(options.outputDir) / search::STUDY_FILE_NAME).string());
    targets.push_back((fs::path(options.outputDir) / search::STUDY_PROTEOFORMS_FILE_NAME).string());
  }
  return targets;
}

int merge(const MergeOptions& options, int argc, const char* const* argv) {
  const Clock::time_point started = Clock::now();
  int status = 1;
  std::optional<MergedShards> merged = readShards(options, status);
  if (!merged) return status;
  const std::string ptmPath = options.ptmPath.empty() ? search::defaultPtmFile() : options.ptmPath;
  if (ptmPath.empty()) {
    return fail("cannot find the common PTM file (share/tessaline/TopDownPTMs.txt); give the shards' one with --ptms");
  }
  // Done before the database is prepared, so that an unwritable folder or old results without
  // --force stop the merge before the long steps.
  const search::OutputFolderCheck output =
      search::checkOutputFolder(options.outputDir, mergeTargets(options, *merged), options.study, options.force);
  if (output.status != 0) {
    std::cerr << TOOL << ": " << output.message << '\n';
    return output.status;
  }
  const std::optional<search::PreparedDatabase> database = readDatabase(options, *merged, ptmPath);
  if (!database) return 1;
  assignRunQValues(merged->runs, options.study, database->proteins);
  if (options.localization) {
    for (MergedRun& run : merged->runs) {
      // hardware_concurrency() may return 0 when the number is unknown; max keeps at least one
      // thread. The warning is printed per run and does not stop the merge.
      const std::string unweighed = search::unweighedWarning(search::localizeHits(
          run.results, run.spectra, *database, merged->settings.ppm, std::max(1u, std::thread::hardware_concurrency())));
      if (!unweighed.empty()) std::cerr << TOOL << ": warning: " << run.spectraFile.name << ": " << unweighed << '\n';
    }
  }
  // Whether the run, or the study, is too small for the FDR is decided over
  // all of it, as its q-values are.
  std::size_t withTargetHit = 0;
  for (const MergedRun& run : merged->runs) withTargetHit += search::spectraWithTargetHit(run.results);
  const search::CutOff cutOff = search::cutOffFor(options.fdr, options.eValue, withTargetHit);

  FileSet set;
  std::vector<search::ResultContext> contexts;
  // Keeps push_back from moving earlier contexts: addRunFiles is handed contexts.back(), and a
  // reference kept by its writers would dangle if the vector grew.
  contexts.reserve(merged->runs.size());
  std::ostringstream study;
  std::ostringstream log;
  study << "run\tspectra_read\tspectra_skipped\tspectra_with_hit\tidentified\tdecoys_above\n";
  for (const MergedRun& run : merged->runs) {
    contexts.push_back({run.spectra, database->proteins, database->ptms, merged->settings, cutOff});
    const report::ReportRun summary = search::reportRunOf(*database, run.spectraFile.name, merged->database.name,
                                                          merged->ptms.name, run.blocks, run.skipped.size());
    report::RunFileOptions files;
    files.candidates = options.writeCandidates;
    // Builds the settings text when called, so total_seconds runs up to that moment. What it
    // captures by reference lives in merge() beyond the commit.
    files.settings = [&, &run = run] {
      std::ostringstream out;
      out << "version\t" << TESSALINE_VERSION << "\ncommand\t" << search::commandLineText(argc, argv) << "\nspectra\t"
          << run.spectraFile.name << "\nshards\t" << run.shards << "\ndatabase\t" << options.databasePath << "\nptms\t"
          << ptmPath << "\nsearched_ptms\t" << search::ptmNames(database->ptms) << "\nstudy\t"
          << (options.study ? "yes" : "no") << "\ntotal_seconds\t"
          << std::chrono::duration<double>(Clock::now() - started).count() << '\n';
      return out.str();
    };
    report::addRunFiles(set, runFolder(options, run), contexts.back(), run.results, summary, files);
    const search::RunCounts counts = search::countRun(run.results, database->proteins, cutOff);
    study << run.spectraFile.name << '\t' << run.blocks << '\t' << run.skipped.size() << '\t' << counts.hits << '\t'
          << counts.identified << '\t' << counts.decoysAbove << '\n';
    log << TOOL << ": " << run.spectraFile.name << ": " << search::counted(run.shards, "shard", "shards") << ", "
        << search::counted(run.blocks, "spectrum", "spectra") << " (" << run.skipped.size() << " skipped), "
        << counts.hits << " with a hit; " << counts.identified << " identified at " << search::cutOffText(cutOff) << " ("
        << search::counted(counts.decoysAbove, "decoy", "decoys") << " above the cut-off)\n";
  }
  if (options.study) {
    set.add((fs::path(options.outputDir) / search::STUDY_FILE_NAME).string(),
            [text = study.str()](std::ostream& out) { out << text; });
    std::vector<std::string> folders;
    for (const MergedRun& run : merged->runs) folders.push_back(fs::path(runFolder(options, run)).filename().string());
    // folders is captured by value because it goes out of scope with this block, before
    // commitResults runs the writer. contexts.front() can stand for the study: the contexts differ
    // only in their spectra, while proteins, PTMs, settings and cut-off are shared.
    set.add((fs::path(options.outputDir) / search::STUDY_PROTEOFORMS_FILE_NAME).string(),
            [&, folders](std::ostream& out) {
              search::writeStudyProteoformTable(merged->runs, folders, contexts.front(), out);
            });
  }
  // Old results that the new set does not write are dropped through the same set, so they go with
  // the commit and stay if the merge stops earlier.
  for (const std::string& old : output.oldResults) set.drop(old);
  const std::string problem = search::commitResults(set);
  // The summary in log is printed only after the commit has succeeded, so a failed write does not
  // report identifications.
  if (!problem.empty()) return fail(problem);
  const std::string small = search::smallRunSentence(cutOff);
  if (!small.empty()) log << TOOL << ": " << search::lineText(small) << '\n';
  std::cerr << log.str() << TOOL << ": done in " << std::fixed << std::setprecision(1)
            << std::chrono::duration<double>(Clock::now() - started).count() << " s; results in " << options.outputDir
            << '\n';
  return 0;
}

}  // namespace

// Without options the command line has already been answered, and its status is returned before
// any signal handling is set up. undoUnfinishedWritesOnSignal comes before merge() so that it is
// in place when files are written.
int runMergeTool(int argc, const char* const* argv) {
  const ParsedMergeCommandLine parsed = parseMergeCommandLine(argc, argv);
  if (!parsed.options) return parsed.exitStatus;
  search::undoUnfinishedWritesOnSignal();
  return merge(*parsed.options, argc, argv);
}

}  // namespace tessaline::shard
