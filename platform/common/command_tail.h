// The command tail split into parameters at blanks, control characters and
// commas, as both platforms hand it to the program; and into arguments, for
// a program that takes file names with other characters (plvfile).
#pragma once

#include <cstdint>

namespace platform_common {

uint8_t CountParams(const char* tail, uint16_t length);
// Parameter index (1-based), zero-terminated and cut to capacity - 1
// characters; false when there is no such parameter.
bool CopyParam(const char* tail, uint16_t length, uint8_t index, char* out, uint16_t capacity);

// The same tail split as a C run time of DOS splits it into arguments: at
// blanks and control characters, a run in double quotes kept whole (the
// quotes dropped), commas being characters like others. CopyArgument gives
// false also when the argument does not fit into capacity - 1 characters.
uint16_t CountArguments(const char* tail, uint16_t length);
bool CopyArgument(const char* tail, uint16_t length, uint16_t index, char* out, uint16_t capacity);

}  // namespace platform_common
