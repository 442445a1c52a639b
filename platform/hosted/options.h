// The command line of the hosted programs: machine options first, then the
// program's own parameters.
#pragma once

#include <string>
#include <vector>

#include "platform/hosted/pc/machine_config.h"

namespace hosted {

struct ProgramInfo {
  const char* name;         // "plovex"
  const char* usageTail;    // what follows the machine options in the usage line
  const char* description;  // one line
  bool takesParameters;     // the formatters take their own command line
  // A line program (the formatters): its lines stay on the terminal, and it
  // runs with standard input and output redirected too.
  bool lineProgram = false;
  // Without --drive-a, drive A: holds the user's default disk.
  bool defaultDisk = true;
};

struct ParsedCommandLine {
  MachineConfig config;
  bool driveAGiven = false;
  bool showHelp = false;
  bool showVersion = false;
  std::string error;  // non-empty: a one-line message for standard error
};

ParsedCommandLine ParseCommandLine(const ProgramInfo& info, const std::vector<std::string>& args);
std::string UsageText(const ProgramInfo& info);
std::string VersionText(const ProgramInfo& info);

// Where the default disk of drive A: lives: plovex/drive-a.trd in the user's
// data directory: $XDG_DATA_HOME when it is an absolute path (the XDG rules
// ignore a relative one), else .local/share in the home folder, which is
// $HOME when that is an absolute path, else the one the system records for
// the user.
std::string DefaultDiskPath();

// A message when one image file is given for two drives (also under two
// names, or through a link); "" otherwise.
std::string RepeatedImage(const MachineConfig& config);

}  // namespace hosted
