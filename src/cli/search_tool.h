// tessaline-search from its command line to its exit status: reads the
// inputs, runs the search, writes the tables and the log.
#pragma once

namespace tessaline::search {

int runSearchTool(int argc, const char* const* argv);

}  // namespace tessaline::search
