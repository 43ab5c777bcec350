/*
 * Turns the arguments of the search tool into SearchOptions, or into an exit status when there is
 * nothing to run. CLI11 fills the fields and checks single values; the validate function then
 * parses the options bound as text and refuses combinations that make no sense together. Options
 * reach the caller only after both have passed.
 */
#include "cli/search_options.h"

#include <CLI/CLI.hpp>
#include <utility>

#include "cli/block_range.h"
#include "cli/command_line.h"
#include "common/text_case.h"
#include "input/fixed_modifications.h"

namespace tessaline::search {
namespace {

// Joined from adjacent literals at compile time, so TESSALINE_VERSION has to be a string literal.
constexpr const char* VERSION_TEXT = "tessaline-search " TESSALINE_VERSION;

// FILE (none: each spectrum as its file says) or an activation, in any case.
bool parseActivationSetting(const std::string& text, std::optional<Activation>& activation) {
  if (equalsIgnoringCase(text, "FILE")) {
    activation.reset();
    return true;
  }
  // An unknown name leaves activation empty, just as FILE does; the return value is what tells the
  // two apart.
  activation = parseActivation(text);
  return activation.has_value();
}

}  // namespace

ParsedCommandLine parseSearchCommandLine(int argc, const char* const* argv) {
  // CLI11 keeps references to the variables bound below, so options, eValue and activationText
  // must stay in place until parseToolCommandLine has returned.
  SearchOptions options;
  CLI::App app{
      "Searches the deconvoluted spectra of an msalign file (TopFD, FLASHDeconv) against a protein "
      "FASTA database and reports the proteoform that best explains each spectrum.",
      SEARCH_TOOL};
  app.set_version_flag("--version", VERSION_TEXT);
  app.get_formatter()->column_width(30);
  // Neither positional is marked required, because --prepare-index takes a single one; validate
  // asks for what the chosen mode needs.
  app.add_option("SPECTRA", options.spectraPath, "deconvoluted spectra (.msalign)");
  app.add_option("DATABASE", options.databasePath, "protein database (.fasta)");
  app.add_option("-o,--output", options.outputDir,
                 "results folder (default: next to SPECTRA, its name without extension plus _tessaline)")
      ->check(nonEmptyName());
  app.add_flag("--force", options.force, "replace the results of an earlier run in the results folder");
  app.add_option("--ptms", options.ptmPath, "known PTMs in the TopDownPTMs.txt format (default: the common set)")
      ->check(nonEmptyName());
  app.add_option("--max-specific", options.settings.maxKnown, "most known-PTM units a proteoform may carry")
      ->check(CLI::Range(0, 20))
      ->capture_default_str();
  app.add_option("--max-general", options.settings.maxUnexplained, "most unexplained mass shifts a proteoform may carry")
      ->check(CLI::Range(0, 5))
      ->capture_default_str();
  app.add_option("--ppm", options.settings.ppm, "fragment and precursor tolerance, ppm")
      ->check(numberWithin(0.1, 1000.0))
      ->capture_default_str();
  // The range starts at 1, so 0 cannot be typed; it remains the field's own value for "not given",
  // which search() turns into the number of cores.
  app.add_option("--threads", options.threads, "worker threads (default: all cores)")->check(CLI::Range(1u, 1024u));
  // Bound as text, like the fixed modifications and the blocks: validate parses it and can name
  // the faulty item in its message.
  app.add_option("--n-term", options.settings.nTermFormsText,
                 "N-terminal forms tried: NONE, NME, NME_ACETYLATION, M_ACETYLATION, comma-separated")
      ->capture_default_str();
  app.add_option("--fixed-mods", options.settings.fixedModsText,
                 "fixed modifications: C57 (carbamidomethyl), C58 (carboxymethyl) or RESIDUE:MASS, comma-separated");
  CLI::Option* fdr = app.add_option("--fdr", options.fdr, "false discovery rate that counts as identified")
                         ->check(fdrRange())
                         ->capture_default_str();
  // A plain number cannot show whether the option was given, so validate looks at the option's
  // count before copying it into options.eValue.
  double eValue = 0.0;
  CLI::Option* eValueOption =
      app.add_option("--e-value", eValue, "identified: E-value at most this, instead of the FDR")->check(eValueRange());
  // CLI11 applies this to options present on the command line, so the default of --fdr does not
  // clash with a given --e-value.
  eValueOption->excludes(fdr);
  // Starts as FILE so that the help shows the default and validate parses the same text when the
  // option is absent.
  std::string activationText = "FILE";
  app.add_option("--activation", activationText,
                 "how the spectra were fragmented: FILE (each as its ACTIVATION says), CID, HCD, ETD, ECD, ETHCD "
                 "or UVPD")
      ->capture_default_str();
  app.add_option("--candidates", options.settings.candidates, "proteins the filter keeps per spectrum for the alignment")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100000}))
      ->capture_default_str();
  app.add_flag("--write-candidates", options.writeCandidates, "also write candidates.tsv (the filter's choice)");
  // A callback, since this flag turns off a setting that starts as true.
  app.add_flag_callback(
      "--no-localization", [&options] { options.localization = false; },
      "report each shift on its range of residues, without the probability of each site (faster)");
  app.add_option("--features", options.featuresPath,
                     "TopFD's _ms2.feature file of the spectra: each spectrum's MS1 feature, its intensity and apex "
                     "time (default: the one beside SPECTRA, run_ms2.feature for run_ms2.msalign, when present)")
          ->check(nonEmptyName());
  app.add_flag("--no-features", options.noFeatures, "read no feature file, not even the one beside SPECTRA");
  app.add_flag("-q,--quiet", options.quiet, "no progress on standard error");
  app.add_option("--blocks", options.blocksText,
                 "search only the spectra blocks FIRST-LAST of SPECTRA (counted from 1, BEGIN IONS to END IONS)");
  app.add_option("--hits", options.hitsPath,
                 "write the raw hits of the search (a shard) to this file instead of the tables; "
                 "tessaline-merge makes the tables from the shards")
      ->check(nonEmptyName());
  app.add_option("--index", options.indexPath,
                 "the database's prepared index: read from this file when it was prepared from DATABASE with "
                 "the same --fixed-mods and --n-term, else prepared and written there")
      ->check(nonEmptyName());
  app.add_flag("--prepare-index", options.prepareIndexOnly,
               "only write the --index file of DATABASE (given alone, without SPECTRA) and stop");
  app.footer("SPECTRA and DATABASE are both needed, except with --prepare-index: DATABASE alone.");

  // What CLI11 cannot check: the lists' items, the block range, and options
  // that do not go together.
  const auto validate = [&] {
    // Must come before the two checks for missing positionals: until the swap below, the only path
    // given stands in the wrong field.
    if (options.prepareIndexOnly) {
      if (options.indexPath.empty()) throw CLI::ValidationError("--prepare-index", "needs --index FILE");
      // Positionals fill in order, so a non-empty DATABASE means that two were given.
      if (!options.databasePath.empty())
        throw CLI::ValidationError("--prepare-index", "takes DATABASE alone, without SPECTRA");
      // The lone argument has landed in spectraPath: with "--prepare-index --index db.idx
      // db.fasta" this moves db.fasta to databasePath and leaves spectraPath empty.
      options.databasePath = std::exchange(options.spectraPath, std::string());
    }
    if (options.spectraPath.empty() && !options.prepareIndexOnly) throw CLI::RequiredError("SPECTRA");
    if (options.noFeatures && !options.featuresPath.empty())
      throw CLI::ValidationError("--no-features", "and --features FILE do not go together");
    if (options.databasePath.empty()) throw CLI::RequiredError("DATABASE");
    std::string unknown;
    // Runs for the default text too, so nTermForms follows nTermFormsText whether or not the
    // option was given.
    const auto forms = parseNTermForms(options.settings.nTermFormsText, unknown);
    if (!forms) throw CLI::ValidationError("--n-term", "unknown N-terminal form '" + unknown + "'");
    options.settings.nTermForms = *forms;
    if (!parseActivationSetting(activationText, options.settings.activation)) {
      throw CLI::ValidationError("--activation", "unknown activation '" + activationText +
                                                     "' (FILE, CID, HCD, ETD, ECD, ETHCD or UVPD)");
    }
    std::string fault;
    const auto fixed = parseFixedModifications(options.settings.fixedModsText, fault);
    if (!fixed) throw CLI::ValidationError("--fixed-mods", fault);
    options.settings.fixedMods = *fixed;
    if (!options.blocksText.empty()) {
      const auto range = parseBlockRange(options.blocksText);
      if (!range)
        throw CLI::ValidationError("--blocks",
                                   "expected FIRST-LAST, 1 <= FIRST <= LAST, not '" + options.blocksText + "'");
      // From 1-based with the end included to 0-based with the end excluded: "10-20" gives
      // firstBlock 9 and endBlock 20, eleven blocks. Without --blocks the defaults span the whole
      // file.
      options.firstBlock = range->first - 1;
      options.endBlock = range->second;
    }
    if (eValueOption->count() > 0) options.eValue = eValue;
    // A shard writes no tables, so options that concern the results folder or its files are
    // refused with a pointer to the merge instead of being silently ignored.
    if (!options.hitsPath.empty() && !options.outputDir.empty()) {
      throw CLI::ValidationError("--hits", "writes only the hits; give the results folder to tessaline-merge");
    }
    if (!options.hitsPath.empty() && options.writeCandidates) {
      throw CLI::ValidationError("--hits", "the hits keep the candidates; give --write-candidates to tessaline-merge");
    }
    if (!options.hitsPath.empty() && options.force) {
      throw CLI::ValidationError("--hits", "writes no results folder; give --force to tessaline-merge");
    }
  };
  ParsedCommandLine parsed;
  // validate reports by throwing CLI11's own error types, as the checks attached to the options
  // do. A value in stop means that the run ends here.
  const auto stop = parseToolCommandLine(app, argc, argv, "tessaline-search [OPTIONS] SPECTRA.msalign DATABASE.fasta",
                                         VERSION_TEXT, validate);
  if (stop) {
    // parsed.options stays empty, which is how runSearchTool knows to leave with this status.
    parsed.exitStatus = *stop;
    return parsed;
  }
  parsed.options = std::move(options);
  return parsed;
}

}  // namespace tessaline::search
