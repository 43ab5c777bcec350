// What the command-line front ends share (tessaline-search, tessaline-merge):
// parsing with CLI11 and the standard answers to --help, --version, no
// arguments and a usage error. Front-end code: it prints, so it is compiled
// into the tools, not into a library.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

namespace tessaline::search {

// Parses argv into app's options. Returns the exit status when the tool is to
// stop without running: 0 after --help or --version (written on standard
// output), 2 after a usage error or with no arguments at all (on standard
// error: the error or `usage`, then a pointer to --help). `validate` runs
// after parsing and throws CLI::ValidationError for what CLI11 cannot check.
std::optional<int> parseToolCommandLine(CLI::App& app, int argc, const char* const* argv, const std::string& usage,
                                        const std::string& versionText, const std::function<void()>& validate = {});

// A finite number from low to high ("nan" is refused, as CLI::Range does
// not), or above low and up to high when low itself is not allowed. --help
// shows it as "FLOAT in [low - high]" or "FLOAT in (low - high]".
CLI::Validator numberWithin(double low, double high, bool lowAllowed = true);

// The --fdr of both tools: above 0, at most 1.
CLI::Validator fdrRange();

// The --e-value of both tools: above 0, at most 1000.
CLI::Validator eValueRange();

// A file or folder name: an empty one would silently mean the default.
CLI::Validator nonEmptyName();

}  // namespace tessaline::search
