// Drive C: on host paths (MachineConfig::hostPathsOnC), for a program whose
// file names come from the host's own command line (plvfile): a name is the
// host path as it stands, relative to the folder the program was started in
// or absolute, with "/" between its parts; no 8.3 view, no change of case,
// no limit of 63 characters, no wildcards. Attributes, device errors and the
// file layer's rules are those of every drive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosted/dos/dos_folder.h"

namespace hosted {

struct HostPath {
  std::string hostDir;  // the folder, as the name gives it
  std::string name;     // the last part
  // The entry of that name in the folder, when there is one (its dosName is
  // its host name).
  std::vector<FolderEntry> entry;
};

// Answers 0; 3 when the folder is not there (or is no folder); `badName`
// for a name with no last part (empty, ending in "/", "." or "..").
uint16_t LocateHostPath(const std::string& startFolder, std::string_view text, uint16_t badName,
                        HostPath& out);

}  // namespace hosted
