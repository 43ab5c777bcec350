/*
 * Decides whether a run may write into its results folder, and commits the files at the end.
 * checkOutputFolder first lets unwritableTarget probe the folders and look at existing targets,
 * then collects the earlier results from the folder and, for a study, from the folders in it.
 * Without force such results lead to a refusal; with it, those the new set does not overwrite are
 * returned for the caller to drop. Apart from short-lived probe files nothing is changed before
 * commitResults.
 */
#include "cli/output_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "output/run_files.h"
#include "shard/hits_file.h"

namespace tessaline::search {
namespace {

namespace fs = std::filesystem;

std::string systemReason(int error) { return std::error_code(error, std::generic_category()).message(); }

// 0 when a file can be made in `folder`, or the system's error: a file is
// made and removed, which asks the file system itself (permissions, access
// lists, a read-only mount) as the writes will.
int probeFolder(const fs::path& folder) {
  // mkstemp writes the unique name over the six X's in place, so the string must be modifiable. It
  // creates a new file and cannot open an existing one.
  std::string probe = (folder / ".tessaline-probe-XXXXXX").string();
  const int fd = ::mkstemp(probe.data());
  // errno is returned at once, before another call can change it.
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

// Why files cannot be made in `folder`, or an empty string.
std::string unwritableFolder(const fs::path& folder) {
  struct stat status;
  // stat follows symbolic links, so a link to a folder counts as a folder.
  if (::stat(folder.c_str(), &status) == 0) {
    const int error = S_ISDIR(status.st_mode) ? probeFolder(folder) : ENOTDIR;
    return error == 0 ? "" : "cannot write into " + folder.string() + ": " + systemReason(error);
  }
  // Missing: the nearest folder above must take a new folder.
  fs::path above = folder.parent_path();
  // Climbs until something exists. For a/b/c with only a present, it tries a/b and stops at a. A
  // relative path with nothing present ends empty and becomes the current folder; the root is its
  // own parent, which ends the climb for an absolute path.
  while (!above.empty() && ::stat(above.c_str(), &status) != 0 && above != above.parent_path())
    above = above.parent_path();
  if (above.empty()) above = ".";
  int error = 0;
  // Asked again because above may have just become ".", which the loop never looked at.
  if (::stat(above.c_str(), &status) != 0) {
    error = errno;
  } else {
    error = S_ISDIR(status.st_mode) ? probeFolder(above) : ENOTDIR;
  }
  return error == 0 ? "" : "cannot create " + folder.string() + ": " + systemReason(error);
}

// Only as many bytes as the magic has are read. A file that is shorter or cannot be opened makes
// the read fail and is not a hits file.
bool isHitsFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string start(shard::HITS_FILE_MAGIC.size(), '\0');
  return in.read(start.data(), static_cast<std::streamsize>(start.size())) && start == shard::HITS_FILE_MAGIC;
}

// The folders whose result files make up the old set: the folder, and in a
// study each folder in it too.
std::vector<fs::path> resultFolders(const std::string& folder, bool study) {
  std::vector<fs::path> folders = {fs::path(folder)};
  std::error_code error;
  if (!study || !fs::is_directory(folder, error)) return folders;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error)) folders.push_back(it->path());
  // The folder itself stays first; the others are sorted because directory order is unspecified
  // and the message should not depend on it.
  std::sort(folders.begin() + 1, folders.end());
  return folders;
}

// The result files of `place`, by name; none when it is missing.
std::vector<fs::path> resultFilesIn(const fs::path& place, std::error_code& error) {
  std::vector<fs::path> files;
  if (!fs::is_directory(place, error)) {
    // A missing folder is normal for a first run. The caller takes a set error for an unreadable
    // folder, so it has to be cleared here, while an error from the loop below is left for it.
    error.clear();
    return files;
  }
  std::set<std::string> names(report::RUN_FILE_NAMES.begin(), report::RUN_FILE_NAMES.end());
  names.insert(STUDY_FILE_NAME);
  for (fs::directory_iterator it(place, error), end; !error && it != end; it.increment(error)) {
    if (it->is_regular_file(error) && (names.count(it->path().filename().string()) > 0 || isHitsFile(it->path())))
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::string unwritableTarget(const std::vector<std::string>& targets) {
  std::set<fs::path> folders;
  for (const std::string& target : targets) {
    const fs::path folder = fs::path(target).parent_path();
    // Several targets share a folder, and each folder is probed once.
    if (!folders.insert(folder).second) continue;
    const std::string problem = unwritableFolder(folder.empty() ? fs::path(".") : folder);
    if (!problem.empty()) return problem;
  }
  for (const std::string& target : targets) {
    struct stat status;
    // A target that does not exist yet is fine, and so is a regular file, which can be replaced.
    if (::stat(target.c_str(), &status) != 0 || S_ISREG(status.st_mode)) continue;
    return "cannot write " + target + ": " + (S_ISDIR(status.st_mode) ? systemReason(EISDIR) : "not a regular file");
  }
  return "";
}

OutputFolderCheck checkOutputFolder(const std::string& folder, const std::vector<std::string>& targets, bool study,
                                    bool force) {
  OutputFolderCheck check;
  check.message = unwritableTarget(targets);
  if (!check.message.empty()) {
    check.status = 1;
    return check;
  }
  std::set<fs::path> written;
  for (const std::string& target : targets) written.insert(fs::path(target).lexically_normal());
  std::vector<std::string> found;  // as named in the message: within `folder`
  for (const fs::path& place : resultFolders(folder, study)) {
    std::error_code error;
    const std::vector<fs::path> files = resultFilesIn(place, error);
    if (error) {
      check.status = 1;
      check.message = "cannot read " + place.string() + ": " + error.message();
      return check;
    }
    for (const fs::path& file : files) {
      found.push_back(file.lexically_relative(folder).string());
      // A hits file counts as an earlier result for the message but is not listed for removal. If
      // the earlier run wrote prsms.tsv and candidates.tsv and the new one writes no candidates,
      // only candidates.tsv is listed, since prsms.tsv is overwritten.
      if (!isHitsFile(file) && written.count(file.lexically_normal()) == 0) check.oldResults.push_back(file.string());
    }
  }
  if (found.empty() || force) return check;
  std::string list;
  // Names at most three files; a fourth turns the rest into "...".
  for (std::size_t i = 0; i < found.size() && i < 3; ++i) list.append(i > 0 ? ", " : "").append(found[i]);
  if (found.size() > 3) list += ", ...";
  check.status = 2;
  check.message = folder + " holds the results of an earlier run (" + list + "); give --force to replace them";
  // A refusal must not hand the caller anything to remove.
  check.oldResults.clear();
  return check;
}

std::string commitResults(FileSet& files) {
  try {
    // Faults that commit() reports and exceptions thrown on the way both end as text, so callers
    // have a single string to test.
    return files.commit().describe();
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace tessaline::search
