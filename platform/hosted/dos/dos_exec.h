// Load and execute (4B00h) on the host: the named program runs as a host
// process in a given folder with the program's environment, and DOS waits
// for it to end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hosted {

struct HostProgram {
  // A path with a slash is run as it stands; a bare name is looked up in
  // PATH, as a shell does.
  std::string path;
  std::vector<std::string> args;  // after argv[0]
  std::string workingDirectory;
  std::vector<std::string> environment;
};

// Runs the program and waits for its end. Answers 0 when it ran, else the
// DOS error code of the failed start: 2 not found, 5 access denied, 8 not
// enough memory, 11 not a program. `exitStatus` gets its exit code (128 +
// the signal when a signal ended it), -1 when it did not run.
uint16_t RunHostProgram(const HostProgram& program, int& exitStatus);

}  // namespace hosted
