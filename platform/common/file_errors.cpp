#include "platform/common/file_errors.h"

#include "platform/runtime.h"

namespace platform_common {

const char* FileErrorText(uint16_t code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 4:
      return "Too many open files";
    case 5:
      return "Access denied";
    case 6:
      return "Invalid handle";
    case 8:
      return "Insufficient memory";
    case 15:
      return "Invalid drive";
    case 17:
      return "Not same device";
    case 18:
      return "No more files";
    case 83:
      return "Fail on INT 24";
    case 240:
      return "Disk full";
    default:
      return "Disk error";
  }
}

void FileStopMessage(uint16_t code, char* out, uint16_t capacity) {
  if (capacity == 0) return;
  uint16_t n = 0;
  auto append = [&](const char* text) {
    for (; *text != 0 && n + 1u < capacity; ++text) out[n++] = *text;
  };
  append("Runtime error ");
  char number[6];
  platform::UnsignedToText(code, 0, number, sizeof number);
  append(number);
  append(": ");
  append(FileErrorText(code));
  out[n] = 0;
}

}  // namespace platform_common
