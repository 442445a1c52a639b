// The program's DOS environment: the host's environment (or the machine's
// own strings), with COMSPEC naming the host shell when it is missing.
#pragma once

#include <string>
#include <vector>

#include "platform/hosted/pc/machine_config.h"

namespace hosted {

// The host's shell: $SHELL when it is an absolute path, else /bin/sh.
std::string HostShell();

// The "NAME=value" strings of the program's environment. With the host's
// environment the machine's own strings replace those of the same name or
// follow them; without it they are the whole environment.
std::vector<std::string> ProgramEnvironment(const MachineConfig& config);

// The strings as DOS lays out an environment block: each ended by a zero
// byte, the block by an empty string.
std::vector<char> EnvironmentBlock(const std::vector<std::string>& strings);

}  // namespace hosted
