// The start of a hosted program: parse the command line, build the machine,
// hand the terminal to the program and put it back at every way out.
#pragma once

#include <string>

#include "platform/hosted/options.h"
#include "platform/hosted/pc/runtime.h"

namespace hosted {

// Makes the default disk of drive A:, an empty 80-cylinder two-sided TR-DOS
// disk, when it does not exist yet. Returns a message when that fails.
std::string PrepareDefaultDisk(const std::string& path);

int HostMain(const ProgramInfo& info, int argc, char** argv, ProgramEntry entry);

}  // namespace hosted
