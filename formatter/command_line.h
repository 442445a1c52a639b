// The formatters' command line: one drive parameter ("A:" and on) and at
// most one of the options /MAX, /40S, /40D, /80S, /80D, in either order.
// Anything else shows the usage text and ends the program.
#pragma once

#include <cstdint>

#include "formatter/build.h"

namespace formatter {

struct CommandLine {
  uint8_t targetDrive;  // 0 = A:
  FormatChoice formatChoice;
};

// "Usage:" and the build's usage line; ends the program with exit code 0.
[[noreturn]] void ShowUsage(const Build& build);

// The text after the slash, a format's name; any other shows the usage.
FormatChoice ParseOption(const Build& build, const char* text);

CommandLine ParseCommandLine(const Build& build);

}  // namespace formatter
