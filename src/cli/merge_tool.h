// tessaline-merge: the front end that merges the hits of a run's shards (or a
// study's runs) and writes the run's tables and report.
#pragma once

namespace tessaline::shard {

int runMergeTool(int argc, const char* const* argv);

}  // namespace tessaline::shard
