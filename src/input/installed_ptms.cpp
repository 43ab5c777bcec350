/*
 * Finds the PTM file relative to the running program, whose path comes from the Linux link
 * /proc/self/exe. The share directory beside the program's directory is tried before the one
 * inside it.
 */
#include "input/installed_ptms.h"

#include <filesystem>
#include <system_error>

namespace tessaline::search {

namespace fs = std::filesystem;

std::string defaultPtmFile() {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return "";
  const fs::path dir = exe.parent_path();
  for (const fs::path& candidate :
       {dir / ".." / "share" / "tessaline" / "TopDownPTMs.txt", dir / "share" / "tessaline" / "TopDownPTMs.txt"}) {
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return "";
}

}  // namespace tessaline::search
