/*
 * Turns the arguments into MergeOptions with CLI11. The options are bound by reference to local
 * variables, which parseToolCommandLine fills while this function is still running; the filled
 * struct is then moved into the result. When parsing ends the tool instead, options stays empty
 * and exitStatus carries the status, and the caller tells the two cases apart by that.
 */
#include "cli/merge_options.h"

#include <CLI/CLI.hpp>

#include "cli/command_line.h"

namespace tessaline::shard {
namespace {

constexpr const char* VERSION_TEXT = "tessaline-merge " TESSALINE_VERSION;

}  // namespace

ParsedMergeCommandLine parseMergeCommandLine(int argc, const char* const* argv) {
  MergeOptions options;
  CLI::App app{
      "Merges the hits of the shards of a run (tessaline-search --blocks ... --hits FILE) and writes what one "
      "tessaline-search of the whole run writes: prsms.tsv, proteoforms.tsv and report.html, the same byte for byte. "
      "With --study, merges several runs with one FDR over all of them, each run in its own folder.",
      "tessaline-merge"};
  app.set_version_flag("--version", VERSION_TEXT);
  app.get_formatter()->column_width(30);
  app.add_option("HITS", options.hitsPaths, "the shards' hits files, in any order")->required();
  app.add_option("-d,--database", options.databasePath, "the protein database (.fasta) the shards searched")
      ->required()
      ->check(search::nonEmptyName());
  app.add_option("--ptms", options.ptmPath, "the PTM file the shards searched (default: the common set)")
      ->check(search::nonEmptyName());
  app.add_option("-o,--output", options.outputDir, "results folder")->required()->check(search::nonEmptyName());
  app.add_flag("--force", options.force, "replace the results of an earlier run or study in the results folder");
  CLI::Option* fdr = app.add_option("--fdr", options.fdr, "false discovery rate that counts as identified")
                         ->check(search::fdrRange())
                         ->capture_default_str();
  // CLI11 writes into this plain double. The 0.0 is not taken as a cut-off, since options.eValue
  // is set only when the option was given.
  double eValue = 0.0;
  CLI::Option* eValueOption =
      app.add_option("--e-value", eValue, "identified: E-value at most this, instead of the FDR")
          ->check(search::eValueRange());
  // Giving both --fdr and --e-value is a usage error, so neither silently wins.
  eValueOption->excludes(fdr);
  app.add_flag("--study", options.study,
               "the shards of several runs: q-values over all of them, each run's results in OUTPUT/RUN/, a summary "
               "in OUTPUT/study.tsv");
  app.add_flag("--write-candidates", options.writeCandidates, "also write candidates.tsv (the filter's choice)");
  // A callback, because the flag turns off a field that is true by default.
  app.add_flag_callback(
      "--no-localization", [&options] { options.localization = false; },
      "report each shift on its range of residues, without the probability of each site (faster)");

  ParsedMergeCommandLine parsed;
  const auto stop = search::parseToolCommandLine(
      app, argc, argv, "tessaline-merge [OPTIONS] -d DATABASE.fasta -o OUTPUT HITS...", VERSION_TEXT, [&] {
        // Runs after parsing, when count() is known: --e-value 0.01 sets options.eValue to 0.01;
        // without it the optional stays empty and the FDR applies.
        if (eValueOption->count() > 0) options.eValue = eValue;
      });
  if (stop) {
    parsed.exitStatus = *stop;
    return parsed;
  }
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace tessaline::shard
