#include "platform/hosted/dos/host_paths.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/hosted/dos/dos_folders.h"

namespace hosted {

uint16_t LocateHostPath(const std::string& startFolder, std::string_view text, uint16_t badName,
                        HostPath& out) {
  out = HostPath{};
  const size_t slash = text.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return badName;
  out.name = std::string(name);
  if (slash == std::string_view::npos) {
    out.hostDir = startFolder;
  } else if (slash == 0) {
    out.hostDir.assign(1, '/');  // (the plain "/" trips a false -Wrestrict of GCC 12)
  } else {
    const std::string_view dir = text.substr(0, slash);
    out.hostDir = dir.front() == '/' ? std::string(dir) : startFolder + "/" + std::string(dir);
  }
  struct stat st;
  if (stat(out.hostDir.c_str(), &st) != 0) {
    return DosErrorOf(errno, platform::dos_error::kPathNotFound);
  }
  if (!S_ISDIR(st.st_mode)) return platform::dos_error::kPathNotFound;

  FolderEntry e;
  e.hostName = out.name;
  e.dosName = out.name;
  const std::string path = out.hostDir == "/" ? "/" + out.name : out.hostDir + "/" + out.name;
  struct stat own;
  if (lstat(path.c_str(), &own) != 0) {
    if (errno == ENOENT) return 0;
    return DosErrorOf(errno, platform::dos_error::kFileNotFound);
  }
  DescribeEntry("/", out.hostDir, e);
  out.entry.push_back(e);
  return 0;
}

}  // namespace hosted
