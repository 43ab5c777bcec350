/*
 * Writes one file as a set of one, leaving the commit to report a fault, which is worded here for
 * messages.
 */
#include "common/whole_file.h"

#include "common/file_set.h"

namespace tessaline {

std::string WholeFileFault::describe() const {
  if (step == Step::None) return "";
  return "cannot write " + target + ": " +
         (step == Step::Special ? std::string("not a regular file") : error.message());
}

WholeFileFault writeWholeFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  FileSet file;
  file.add(path, write);
  return file.commit();
}

}  // namespace tessaline
