// The file layer's automatic stop: the message "Runtime error N: TEXT" of a
// DOS error code.
#pragma once

#include <cstdint>

namespace platform_common {

const char* FileErrorText(uint16_t code);
// "Runtime error N: TEXT", zero-terminated, cut to capacity.
void FileStopMessage(uint16_t code, char* out, uint16_t capacity);

}  // namespace platform_common
