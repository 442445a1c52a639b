// The host file system as DOS of the emulated PC reaches it: every host
// operation that a DOS call makes passes here, so that tests can make chosen
// ones fail (an I/O error, a full disk, a read-only file system).
//
// Operations answer 0 or the errno of the failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hosted {

enum class HostOp : unsigned char { kAny, kList, kOpen, kRead, kWrite, kRemove, kRename };

// The next `times` operations of kind `op` on `path` fail with `error`.
struct HostFault {
  std::string path;  // a host path (made canonical when injected); empty: every path
  HostOp op = HostOp::kAny;
  int error = EIO;
  int times = 1;
  size_t partialBytes = 0;  // a failing write stores this many bytes first
};

class HostFs {
 public:
  HostFs() = default;
  ~HostFs() = default;
  HostFs(const HostFs&) = delete;
  HostFs& operator=(const HostFs&) = delete;

  void InjectFault(HostFault fault);
  void ClearFaults() { faults_.clear(); }
  // Faults that have not yet fired.
  size_t PendingFaults() const { return faults_.size(); }

  // The names in a folder, "." and ".." left out.
  int List(const std::string& dir, std::vector<std::string>& names);
  // How many folders have been listed so far.
  uint64_t ListCount() const { return listCount_; }
  int Open(const std::string& path, int flags, int& fd);
  // Read and write go on until `count` bytes are moved, the end of the file
  // (read) or an error.
  int Read(int fd, const std::string& path, void* buffer, size_t count, size_t& done);
  int Write(int fd, const std::string& path, const void* buffer, size_t count, size_t& done);
  int Truncate(int fd, const std::string& path);  // at the current position
  int Remove(const std::string& path);
  // Never replaces an existing target.
  int Rename(const std::string& from, const std::string& to);

 private:
  // The error of a fault due for this operation, or 0.
  int Due(HostOp op, const std::string& path, size_t* partial = nullptr);

  std::vector<HostFault> faults_;
  uint64_t listCount_ = 0;
};

// A path with symbolic links and "." / ".." resolved; for a path that does
// not exist, its folder resolved and the last name kept. Empty on failure.
std::string CanonicalHostPath(const std::string& path);

// Does `path` (canonical) lie in the folder `root` (canonical) or is it root?
bool InsideFolder(const std::string& root, const std::string& path);

// Could this user write the file or folder, going by its permission bits
// alone (the superuser's exemption from them does not count)?
bool WritableByUser(const struct stat& st);

}  // namespace hosted
