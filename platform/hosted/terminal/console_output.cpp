// Console output into the current window, and the line input with echo.
#include "platform/console.h"
#include "platform/hosted/pc/board.h"
#include "platform/hosted/terminal/display.h"
#include "platform/runtime.h"

namespace platform {

namespace {

hosted::WindowLayer& Output() {
  hosted::Current().NoteActivity();
  return hosted::CurrentDisplay().Windows();
}

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;

}  // namespace

void WriteText(const char* text) {
  hosted::WindowLayer& out = Output();
  for (const char* p = text; *p != 0; ++p) out.PutGlyph(static_cast<uint8_t>(*p));
}

void WriteTextN(const char* text, uint16_t length) {
  hosted::WindowLayer& out = Output();
  for (uint16_t i = 0; i < length; ++i) out.PutGlyph(static_cast<uint8_t>(text[i]));
}

void WriteChar(char c) {
  Output().PutGlyph(static_cast<uint8_t>(c));
}

void WriteLineEnd() {
  Output().LineEnd();
}

void WriteNumber(uint32_t value, uint8_t width) {
  char digits[260];
  UnsignedToText(value, width, digits, sizeof digits);
  WriteText(digits);
}

// DOS buffered input: printable characters are echoed up to the limit,
// Backspace takes the last one back, Esc the whole line, Enter ends it.
// Other controls and extended keys are ignored.
uint16_t ReadLine(char* buffer, uint16_t maxChars) {
  uint16_t length = 0;
  for (;;) {
    const uint8_t c = ReadKey();
    if (c == 0) {
      ReadKey();  // the scan code of an extended key
    } else if (c == kEnter) {
      break;
    } else if (c == kBackspace || c == kEscape) {
      const uint16_t erase = c == kBackspace ? (length > 0 ? 1 : 0) : length;
      for (uint16_t i = 0; i < erase; ++i) Output().EraseBack();
      length = static_cast<uint16_t>(length - erase);
    } else if (c >= 0x20 && length < maxChars) {
      buffer[length++] = static_cast<char>(c);
      WriteChar(static_cast<char>(c));
    }
  }
  buffer[length] = 0;
  WriteLineEnd();
  return length;
}

}  // namespace platform
