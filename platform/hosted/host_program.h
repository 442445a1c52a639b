// The start of a hosted program: parse the command line, build the machine,
// hand the terminal to the program and put it back at every way out.
#pragma once

#include "platform/hosted/options.h"
#include "platform/hosted/runtime.h"

namespace hosted {

int HostMain(const ProgramInfo& info, int argc, char** argv, ProgramEntry entry);

}  // namespace hosted
