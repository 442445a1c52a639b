#include "platform/hosted/dos/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace hosted {

void HostFs::InjectFault(HostFault fault) {
  if (!fault.path.empty()) fault.path = CanonicalHostPath(fault.path);
  if (fault.times > 0) faults_.push_back(std::move(fault));
}

int HostFs::Due(HostOp op, const std::string& path, size_t* partial) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->op != HostOp::kAny && it->op != op) continue;
    if (!it->path.empty() && it->path != path) continue;
    const int error = it->error;
    if (partial != nullptr) *partial = it->partialBytes;
    if (--it->times <= 0) faults_.erase(it);
    return error;
  }
  return 0;
}

int HostFs::List(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  ++listCount_;
  if (int e = Due(HostOp::kList, dir)) return e;
  std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
  if (!d) return errno;
  errno = 0;
  while (dirent* entry = readdir(d.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
    errno = 0;
  }
  return errno;
}

int HostFs::Open(const std::string& path, int flags, int& fd) {
  fd = -1;
  if (int e = Due(HostOp::kOpen, path)) return e;
  // Never follow a link at the last step: the caller has resolved links
  // itself and decided whether they stay inside the drive.
  fd = open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666);
  return fd < 0 ? errno : 0;
}

int HostFs::Read(int fd, const std::string& path, void* buffer, size_t count, size_t& done) {
  done = 0;
  if (int e = Due(HostOp::kRead, path)) return e;
  auto* bytes = static_cast<char*>(buffer);
  while (done < count) {
    const ssize_t n = read(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int HostFs::Write(int fd, const std::string& path, const void* buffer, size_t count, size_t& done) {
  done = 0;
  size_t partial = 0;
  const int fault = Due(HostOp::kWrite, path, &partial);
  const size_t limit = fault != 0 ? std::min(partial, count) : count;
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < limit) {
    const ssize_t n = write(fd, bytes + done, limit - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    done += static_cast<size_t>(n);
  }
  return fault;
}

int HostFs::Truncate(int fd, const std::string& path) {
  if (int e = Due(HostOp::kWrite, path)) return e;
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at < 0) return errno;
  return ftruncate(fd, at) < 0 ? errno : 0;
}

int HostFs::Remove(const std::string& path) {
  if (int e = Due(HostOp::kRemove, path)) return e;
  return unlink(path.c_str()) < 0 ? errno : 0;
}

int HostFs::Rename(const std::string& from, const std::string& to) {
  if (int e = Due(HostOp::kRename, from)) return e;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace flag: look first, then rename.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) < 0 ? errno : 0;
}

std::string CanonicalHostPath(const std::string& path) {
  char buffer[PATH_MAX];
  if (realpath(path.c_str(), buffer) != nullptr) return buffer;
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  if (realpath(folder.c_str(), buffer) == nullptr) return {};
  std::string result = buffer;
  if (result.back() != '/') result += '/';
  return result + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool InsideFolder(const std::string& root, const std::string& path) {
  if (root == "/") return !path.empty() && path.front() == '/';
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

bool WritableByUser(const struct stat& st) {
  // The process's user and groups do not change while it runs.
  static const std::vector<gid_t> groups = [] {
    std::vector<gid_t> g(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
    const int n = getgroups(static_cast<int>(g.size()), g.data());
    g.resize(static_cast<size_t>(std::max(n, 0)));
    g.push_back(getegid());
    return g;
  }();
  static const uid_t user = geteuid();
  if (st.st_uid == user) return (st.st_mode & S_IWUSR) != 0;
  if (std::find(groups.begin(), groups.end(), st.st_gid) != groups.end()) {
    return (st.st_mode & S_IWGRP) != 0;
  }
  return (st.st_mode & S_IWOTH) != 0;
}

}  // namespace hosted
