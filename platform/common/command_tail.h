// The command tail split into parameters at blanks, control characters and
// commas, as both platforms hand it to the program.
#pragma once

#include <cstdint>

namespace platform_common {

uint8_t CountParams(const char* tail, uint16_t length);
// Parameter index (1-based), zero-terminated and cut to capacity - 1
// characters; false when there is no such parameter.
bool CopyParam(const char* tail, uint16_t length, uint8_t index, char* out, uint16_t capacity);

}  // namespace platform_common
