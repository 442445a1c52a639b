#include "platform/hosted/dos/dos_drives.h"

#include <sys/stat.h>

#include <stdexcept>

#include "platform/dos.h"
#include "platform/hosted/dos/dos_names.h"
#include "platform/hosted/dos/host_fs.h"

namespace hosted {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string MustBeFolder(char letter, const std::string& folder, const std::string& base) {
  const std::string path = !folder.empty() && folder.front() == '/' ? folder : base + "/" + folder;
  const std::string real = CanonicalHostPath(path);
  struct stat st;
  if (real.empty() || stat(real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw std::runtime_error(std::string("DOS drive ") + letter + ": " + folder +
                             " is not a folder");
  }
  return real;
}

}  // namespace

DriveTable::DriveTable(const MachineConfig& config, const std::string& startFolder) {
  drives_[2].root = MustBeFolder('C', startFolder, startFolder);
  char last = config.lastDrive >= 'A' && config.lastDrive <= 'Z' ? config.lastDrive : 'E';
  if (last < 'C') last = 'C';
  for (const auto& [letter, folder] : config.dosDrives) {
    const char upper = dos_names::Upper(letter);
    if (upper < 'A' || upper > 'Z') throw std::runtime_error("DOS drive letter out of range");
    drives_[upper - 'A'].root = MustBeFolder(upper, folder, startFolder);
    if (upper > last) last = upper;
  }
  letterCount_ = static_cast<uint8_t>(last - 'A' + 1);
  // Host paths begin in C:'s folder and reach every folder of the host, so
  // C:'s DOS view begins at the host's root.
  startFolder_ = drives_[2].root;
  hostPaths_ = config.hostPathsOnC;
  if (hostPaths_) drives_[2].root = std::string(1, '/');
}

bool DriveTable::Known(uint8_t drive) const {
  return drive < letterCount_ && (drive < 2 || !drives_[drive].root.empty());
}

bool DriveTable::IsHostPath(std::string_view text) const {
  if (!hostPaths_) return false;
  const bool drivePrefix = text.size() >= 2 && text[1] == ':' && dos_names::Upper(text[0]) >= 'A' &&
                           dos_names::Upper(text[0]) <= 'Z';
  return !drivePrefix;
}

bool DriveTable::Select(uint8_t drive) {
  if (drive >= letterCount_ || drives_[drive].root.empty()) return false;
  current_ = drive;
  return true;
}

uint16_t DriveTable::Parse(std::string_view text, bool allDirectories, DosPath& path) const {
  using namespace platform::dos_error;
  path = DosPath{};
  path.drive = current_;
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = dos_names::Upper(text[0]);
    if (letter < 'A' || letter > 'Z') return kInvalidDrive;
    path.drive = static_cast<uint8_t>(letter - 'A');
    path.driveGiven = true;
    text.remove_prefix(2);
  }
  if (!Known(path.drive)) return kInvalidDrive;
  if (text.empty() && allDirectories && !path.driveGiven) return kPathNotFound;
  if (text.empty() || !IsSeparator(text.front())) path.dirs = drives_[path.drive].dirs;

  std::string_view dirPart = text;
  if (!allDirectories) {
    size_t cut = text.size();
    while (cut > 0 && !IsSeparator(text[cut - 1])) --cut;
    path.name = std::string(text.substr(cut));
    dirPart = text.substr(0, cut);
  }
  while (!dirPart.empty()) {
    size_t end = 0;
    while (end < dirPart.size() && !IsSeparator(dirPart[end])) ++end;
    const std::string_view part = dirPart.substr(0, end);
    dirPart.remove_prefix(end < dirPart.size() ? end + 1 : end);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // The root has no parent: nothing leads out of the drive's folder.
      if (path.dirs.empty()) return kPathNotFound;
      path.dirs.pop_back();
      continue;
    }
    std::optional<std::string> name = dos_names::CanonicalName(part);
    if (!name) return kPathNotFound;
    path.dirs.push_back(*name);
  }
  if (JoinDirs(path.dirs).size() > kMaxDirectoryLength) return kPathNotFound;
  return 0;
}

std::string JoinDirs(const std::vector<std::string>& dirs) {
  std::string text;
  for (const std::string& d : dirs) {
    if (!text.empty()) text += '\\';
    text += d;
  }
  return text;
}

}  // namespace hosted
