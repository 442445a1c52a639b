// Load and execute (4B00h) on the host: the named program runs as a host
// process in a given folder with the program's environment, and DOS waits
// for it to end.
#pragma once

#include <cstdint>
#include <functional>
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
//
// The child and this program are one job for the user's shell, as a
// job-control shell keeps a job: the child runs in this program's process
// group, so Ctrl+Z stops both and `fg` continues both. A child that stops
// on its own is not waited for in vain: `stopped` is called (on a terminal
// it stops this program too, handing the job back to the user's shell), and
// then the child is continued. SIGTERM or SIGHUP to this program while the
// child runs ends the child first: the same signal and SIGHUP, then SIGKILL
// when it is still there after two seconds.
uint16_t RunHostProgram(const HostProgram& program, int& exitStatus,
                        const std::function<void()>& stopped = {});

}  // namespace hosted
