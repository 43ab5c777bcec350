// What the front ends do when SIGINT, SIGTERM or SIGHUP arrives: the files of
// a set being written are undone (common/file_set.h), so that no temporary
// file and no half-replaced set is left, and the signal then ends the process
// as it would have without the handler.
#pragma once

namespace tessaline::search {

// Installs the handlers; signals that are ignored (a job started with nohup)
// stay ignored.
void undoUnfinishedWritesOnSignal();

}  // namespace tessaline::search
