// DOS drive letters on host folders: the current drive, each drive's current
// directory, LASTDRIVE, and the syntax of DOS paths.
//
// C: is the folder the program was started in unless the machine maps C:
// elsewhere; A: and B: are floppy letters without a folder unless mapped; any
// other letter exists only when mapped. LASTDRIVE is the configured letter,
// or the highest mapped one when that lies further.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosted/pc/machine_config.h"

namespace hosted {

// A DOS path taken apart: its drive, the directories from the root (".."
// and "." folded in, canonical names) and the last part as typed.
struct DosPath {
  uint8_t drive = 0;  // 0 = A
  std::vector<std::string> dirs;
  std::string name;
  bool driveGiven = false;
};

// DOS's limit on a current directory: 63 characters below the root.
inline constexpr size_t kMaxDirectoryLength = 63;

class DriveTable {
 public:
  // `startFolder` is the host folder the program was started in. Folders are
  // made canonical; a mapped folder that is not there is an error
  // (std::runtime_error).
  DriveTable(const MachineConfig& config, const std::string& startFolder);

  uint8_t Current() const { return current_; }
  // Selects a drive that has a folder; false leaves the current one.
  bool Select(uint8_t drive);
  // The number of drive letters (LASTDRIVE).
  uint8_t LetterCount() const { return letterCount_; }
  // A letter DOS knows: a mapped one, or a floppy letter.
  bool Known(uint8_t drive) const;
  // The drive's folder; empty for a floppy letter without one.
  const std::string& Root(uint8_t drive) const { return drives_[drive].root; }

  const std::vector<std::string>& CurrentDirs(uint8_t drive) const { return drives_[drive].dirs; }
  void SetCurrentDirs(uint8_t drive, std::vector<std::string> dirs) {
    drives_[drive].dirs = std::move(dirs);
  }

  // With MachineConfig::hostPathsOnC: is this name a host path of C:
  // (host_paths.h)? Every name is, but one that begins with a drive letter
  // and a colon.
  bool IsHostPath(std::string_view text) const;
  // C:'s own folder (the one the program was started in, unless C: is
  // mapped elsewhere), where relative host paths begin.
  const std::string& StartFolder() const { return startFolder_; }

  // Takes a DOS path apart. With `allDirectories` every part is a directory
  // (change directory); otherwise the last part is left in `name`. Answers 0,
  // 15 for an unknown drive, 3 for a bad or too deep directory part.
  uint16_t Parse(std::string_view text, bool allDirectories, DosPath& path) const;

 private:
  struct Drive {
    std::string root;
    std::vector<std::string> dirs;
  };
  Drive drives_[26];
  uint8_t current_ = 2;
  uint8_t letterCount_ = 5;
  bool hostPaths_ = false;
  std::string startFolder_;
};

// "DIR\SUB": directories below the root as DOS writes them.
std::string JoinDirs(const std::vector<std::string>& dirs);

}  // namespace hosted
