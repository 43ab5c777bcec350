// A set of files written whole or not at all, together: the files of a run.
//
// Each new file is written to a temporary file in its target's folder
// (".NAME.tmpNNNNNN", created exclusively, so it is never someone else's
// file) and flushed to the disk. Only when every one is written are they
// renamed over their targets, one after the other, and the old files the set
// drops taken away. In a set of more than one file, an old file that is
// replaced or dropped is first moved aside (".NAME.oldNNNNNN") so that it can
// be moved back; what was moved aside is removed once the whole new set is in
// place. On any failure every temporary file, every new file and every folder
// the set made are removed, and the old files are back as they were.
//
// While a set is being committed, undoFileSetInProgress() does what a failure
// does, with async-signal-safe calls only: a front end calls it from its
// SIGINT and SIGTERM handlers, then lets the signal end the process, so that
// an interrupted write leaves no temporary file and no half-replaced set.
// One set is committed at a time in a process.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/whole_file.h"

namespace tessaline {

class FileSet {
 public:
  // A file of the new set, from what `write` puts on the stream. A stream
  // that `write` leaves failed counts as a failed write. Files are written in
  // the order they are added.
  void add(const std::string& path, std::function<void(std::ostream&)> write);
  // An old file that the new set leaves out; nothing happens when it is missing.
  void drop(const std::string& path);
  // Makes the folders of the targets that are missing (and removes them
  // again on a failure); without it a missing folder is a fault.
  void makeMissingFolders() { makeFolders_ = true; }

  // Writes the set. A target that is a folder (or a
  // link to one) is refused before anything is written. Returns the first
  // fault, which names its target (WholeFileFault::target); after a fault
  // nothing of the new set is left. An exception from a `write` passes
  // through, after the set is undone likewise.
  WholeFileFault commit();

 private:
  struct NewFile {
    std::string path;
    std::function<void(std::ostream&)> write;
  };
  std::vector<NewFile> files_;
  std::vector<std::string> dropped_;
  bool makeFolders_ = false;
};

// Undoes the set being committed, if any, as a failure would (or, when its
// new files are all in place, removes what was moved aside); after it the
// process is to end. Safe to call from a signal handler.
void undoFileSetInProgress() noexcept;

}  // namespace tessaline
