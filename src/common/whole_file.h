// Files written whole or not at all. The text goes to a new temporary file in
// the target's folder (".NAME.tmpNNNNNN", created exclusively, so it is never
// someone else's file), is flushed to the disk, and is then renamed over the
// target. Until the rename the target keeps its old bytes; on any failure the
// temporary file is removed. A target that is a folder (or a link to one) is
// refused before anything is written. The file gets the permissions any new
// file gets (0666 less the umask), also when it replaces one. A target that is
// a device, a pipe or a socket is refused too: the rename would put a file in
// its place (/dev/null, say). Several files
// written together, all or none: common/file_set.h.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <system_error>

namespace tessaline {

// What went wrong while writing a whole file; callers word it for their users.
struct WholeFileFault {
  enum class Step {
    None,     // no fault: the file is written
    Create,   // the temporary file or its folder could not be made (not writable, ...)
    Write,    // writing, flushing or closing the temporary file failed
    Replace,  // the target cannot be replaced: it is a folder, or the rename failed
    Special,  // the target is a device, a pipe or a socket, which a file would replace (error: EINVAL)
  };
  Step step = Step::None;
  std::error_code error;  // the system's reason
  std::string temporary;  // the temporary file's path (for Create, the last one tried; empty
                          // when the target is a folder or none was tried)
  std::string target;     // the file that could not be written

  explicit operator bool() const { return step != Step::None; }
  // "cannot write TARGET: REASON" (the temporary file is an inner detail;
  // for Special the reason is "not a regular file"); empty when there is no
  // fault.
  std::string describe() const;
};

// Writes the file at path from what `write` puts on the stream. A stream that
// `write` leaves failed counts as a Write fault. An exception from `write`
// passes through, after the temporary file is removed.
WholeFileFault writeWholeFile(const std::string& path, const std::function<void(std::ostream&)>& write);

}  // namespace tessaline
