
/*
 * Fills a temporary file through the caller's function and renames it to the final path, reporting
 * failures as text.
 */
#include "output/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace tessaline::search {

std::string writeFileWhole(const std::string& path, const std::function<void(std::ostream&)>& write) {
  // The process id keeps two processes writing the same path off each other's temporary file.
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + temporary + ": " + std::strerror(errno);
    write(out);
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return "cannot write " + temporary;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Read before std::remove, which can overwrite errno.
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    return "cannot rename " + temporary + " to " + path + ": " + reason;
  }
  return "";
}

}  // namespace tessaline::search
