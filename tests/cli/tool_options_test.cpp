/*
 * Runs the command-line parsers of the search and merge tools on tables of arguments and checks
 * what each command line leads to. A case adds its arguments to a command line that is complete
 * without them, and parse() calls the parser with standard error captured. A case is either
 * accepted, with options, status 0 and no output, or refused, with no options, status 2 and
 * exactly two lines: the error and the pointer to --help. The error texts are compared in full, so
 * the bounds they quote are checked along with the wording.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/merge_options.h"
#include "cli/search_options.h"

namespace tessaline::search {
namespace {

struct Parsed {
  // Whether the parser returned options, which means that the tool would go on to its work.
  bool runs = false;
  int status = 0;
  std::string errors;  // standard error
};

// A template because the two parsers are separate functions with their own results; it needs only
// that a result has options and exitStatus.
template <typename Parse>
Parsed parse(Parse parseCommandLine, std::vector<std::string> args) {
  std::vector<const char*> argv;
  // The pointers lead into the strings of args, so args must stay unchanged until the parser has
  // returned.
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  std::ostringstream errors;
  // std::cerr writes into a local buffer during the call. It must get its own buffer back before
  // this function returns, or it would be left pointing at a destroyed one.
  std::streambuf* saved = std::cerr.rdbuf(errors.rdbuf());
  const auto parsed = parseCommandLine(static_cast<int>(argv.size()), argv.data());
  std::cerr.rdbuf(saved);
  return {parsed.options.has_value(), parsed.exitStatus, errors.str()};
}

// One command line and its outcome. The expected status and the presence of options are not listed
// but follow from whether error is empty.
struct Case {
  const char* name;
  std::vector<std::string> args;  // after the tool's name and its required arguments
  std::string error;              // the first line on standard error; empty: the options are taken
};

std::string helpPointer(const std::string& tool) { return "Try '" + tool + " --help' for more information.\n"; }

TEST(ToolOptions, SearchOptionValues) {
  // The nan cases matter because NaN compares false with everything: a test for values outside the
  // range would let it through. The bound of 500 Da does not settle every mass either: G:-100 lies
  // within it, but glycine's 57.0215 Da less 100 leaves -42.9785, so it has an error of its own.
  // Where a residue is given twice, the later item is the one named, as C57 is in "C:57.02,C57".
  const Case cases[] = {
      {"the defaults", {}, ""},
      {"ppm at its bounds", {"--ppm", "0.1"}, ""},
      {"ppm not a number", {"--ppm", "nan"}, "--ppm: expected a number from 0.1 to 1000, not 'nan'"},
      {"ppm infinite", {"--ppm", "inf"}, "--ppm: expected a number from 0.1 to 1000, not 'inf'"},
      {"ppm too large", {"--ppm", "1000.5"}, "--ppm: expected a number from 0.1 to 1000, not '1000.5'"},
      {"fdr of one", {"--fdr", "1"}, ""},
      {"fdr not a number", {"--fdr", "nan"}, "--fdr: expected a number above 0 and at most 1, not 'nan'"},
      {"fdr of zero", {"--fdr", "0"}, "--fdr: expected a number above 0 and at most 1, not '0'"},
      {"an E-value cut-off", {"--e-value", "0.01"}, ""},
      {"an E-value cut-off at its bound", {"--e-value", "1000"}, ""},
      {"an E-value cut-off of zero", {"--e-value", "0"}, "--e-value: expected a number above 0 and at most 1000, not '0'"},
      {"an E-value cut-off not a number",
       {"--e-value", "nan"},
       "--e-value: expected a number above 0 and at most 1000, not 'nan'"},
      {"an E-value cut-off and an FDR", {"--e-value", "0.01", "--fdr", "0.05"}, "--fdr excludes --e-value"},
      {"an FDR and an E-value cut-off", {"--fdr", "0.05", "--e-value", "0.01"}, "--fdr excludes --e-value"},
      {"fixed modifications by name and by mass", {"--fixed-mods", "C57,M:15.995,K:-1.5"}, ""},
      {"a mass at the bound", {"--fixed-mods", "K:500"}, ""},
      {"a mass past the bound",
       {"--fixed-mods", "K:500.01"},
       "--fixed-mods: 'K:500.01': the mass must be from -500 to 500 Da"},
      {"an unreadable item", {"--fixed-mods", "C99"}, "--fixed-mods: cannot read fixed modification 'C99'"},
      {"no residue at all",
       {"--fixed-mods", "X:10"},
       "--fixed-mods: 'X:10': X is not a residue the search scores"},
      {"B", {"--fixed-mods", "B:1"}, "--fixed-mods: 'B:1': B is not a residue the search scores"},
      {"two masses for one residue",
       {"--fixed-mods", "C57,C58"},
       "--fixed-mods: 'C58': C has a fixed modification already"},
      {"one residue given twice alike",
       {"--fixed-mods", "C57,C57"},
       "--fixed-mods: 'C57': C has a fixed modification already"},
      {"a name and a mass for one residue",
       {"--fixed-mods", "C:57.02,C57"},
       "--fixed-mods: 'C57': C has a fixed modification already"},
      {"a mass too negative",
       {"--fixed-mods", "K:-1000"},
       "--fixed-mods: 'K:-1000': the mass must be from -500 to 500 Da"},
      {"a mass too large to search",
       {"--fixed-mods", "C:1e308"},
       "--fixed-mods: 'C:1e308': the mass must be from -500 to 500 Da"},
      {"a mass not a number", {"--fixed-mods", "C:nan"}, "--fixed-mods: 'C:nan': the mass must be from -500 to 500 Da"},
      {"a residue left without mass",
       {"--fixed-mods", "G:-100"},
       "--fixed-mods: 'G:-100': it leaves G with a mass of -42.9785 Da"},
      {"an empty folder name", {"-o", ""}, "--output: the name is empty"},
      {"an empty PTM file name", {"--ptms", ""}, "--ptms: the name is empty"},
      {"an empty hits file name", {"--hits", ""}, "--hits: the name is empty"},
      {"force", {"--force"}, ""},
      {"force with hits",
       {"--hits", "a.hits", "--force"},
       "--hits: writes no results folder; give --force to tessaline-merge"},
  };
  for (const Case& c : cases) {
    // The required files come first, so these cases also need the parser to accept options after
    // them.
    std::vector<std::string> args = {"tessaline-search", "run.msalign", "db.fasta"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Parsed parsed = parse(parseSearchCommandLine, args);
    EXPECT_EQ(parsed.runs, c.error.empty()) << c.name;
    EXPECT_EQ(parsed.status, c.error.empty() ? 0 : 2) << c.name;
    // The whole of standard error is compared, so a second complaint about the same command line
    // would fail the case.
    EXPECT_EQ(parsed.errors,
              c.error.empty() ? "" : "tessaline-search: " + c.error + "\n" + helpPointer("tessaline-search"))
        << c.name;
  }
}

TEST(ToolOptions, MergeOptionValues) {
  // A shorter table than for the search, with the shared options tried again because the merge
  // tool has its own parser. Here --force needs no other option beside it, whereas the search
  // refuses it together with --hits.
  const Case cases[] = {
      {"the defaults", {}, ""},
      {"force", {"--force"}, ""},
      {"fdr not a number", {"--fdr", "nan"}, "--fdr: expected a number above 0 and at most 1, not 'nan'"},
      {"fdr above one", {"--fdr", "1.5"}, "--fdr: expected a number above 0 and at most 1, not '1.5'"},
      {"an E-value cut-off", {"--e-value", "0.05"}, ""},
      {"an E-value cut-off of zero", {"--e-value", "0"}, "--e-value: expected a number above 0 and at most 1000, not '0'"},
      {"an E-value cut-off and an FDR", {"--e-value", "0.01", "--fdr", "0.05"}, "--fdr excludes --e-value"},
      {"an empty folder name", {"-o", ""}, "--output: the name is empty"},
      {"an empty database name", {"-d", ""}, "--database: the name is empty"},
      {"an empty PTM file name", {"--ptms", ""}, "--ptms: the name is empty"},
  };
  for (const Case& c : cases) {
    // -d and -o are given here already, so the cases with an empty name give the option a second
    // time. The empty name must be refused even though a usable one came before it.
    std::vector<std::string> args = {"tessaline-merge", "-d", "db.fasta", "-o", "out", "a.hits"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Parsed parsed = parse(shard::parseMergeCommandLine, args);
    EXPECT_EQ(parsed.runs, c.error.empty()) << c.name;
    EXPECT_EQ(parsed.status, c.error.empty() ? 0 : 2) << c.name;
    EXPECT_EQ(parsed.errors,
              c.error.empty() ? "" : "tessaline-merge: " + c.error + "\n" + helpPointer("tessaline-merge"))
        << c.name;
  }
}

}  // namespace
}  // namespace tessaline::search
