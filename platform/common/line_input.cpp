#include "platform/common/line_input.h"

#include "platform/console.h"

namespace platform_common {

namespace {
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;
}  // namespace

uint16_t ReadEchoedLine(char* buffer, uint16_t maxChars, void (*eraseBack)()) {
  uint16_t length = 0;
  for (;;) {
    const uint8_t c = platform::ReadKey();
    if (c == 0) {
      platform::ReadKey();  // the scan code of an extended key
    } else if (c == kEnter) {
      break;
    } else if (c == kBackspace || c == kEscape) {
      const uint16_t erase = c == kBackspace ? (length > 0 ? 1 : 0) : length;
      for (uint16_t i = 0; i < erase; ++i) eraseBack();
      length = static_cast<uint16_t>(length - erase);
    } else if (c >= 0x20 && length < maxChars) {
      buffer[length++] = static_cast<char>(c);
      platform::WriteChar(static_cast<char>(c));
    }
  }
  buffer[length] = 0;
  platform::WriteLineEnd();
  return length;
}

}  // namespace platform_common
