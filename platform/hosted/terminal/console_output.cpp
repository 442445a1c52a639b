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

// A line program's stream of what reaches the full-screen window; null
// for a full-screen program or another window.
hosted::LineOutput* Echo() {
  return hosted::CurrentDisplay().LinesOfFullScreen();
}

void Glyph(hosted::WindowLayer& out, hosted::LineOutput* echo, uint8_t c) {
  out.PutGlyph(c);
  if (echo != nullptr) echo->Glyph(c);
}

constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kEscape = 0x1B;

}  // namespace

void WriteText(const char* text) {
  hosted::WindowLayer& out = Output();
  hosted::LineOutput* echo = Echo();
  for (const char* p = text; *p != 0; ++p) Glyph(out, echo, static_cast<uint8_t>(*p));
}

void WriteTextN(const char* text, uint16_t length) {
  hosted::WindowLayer& out = Output();
  hosted::LineOutput* echo = Echo();
  for (uint16_t i = 0; i < length; ++i) Glyph(out, echo, static_cast<uint8_t>(text[i]));
}

void WriteChar(char c) {
  hosted::WindowLayer& out = Output();
  Glyph(out, Echo(), static_cast<uint8_t>(c));
}

void WriteLineEnd() {
  Output().LineEnd();
  if (hosted::LineOutput* echo = Echo()) echo->LineEnd();
}

void WriteBackspace() {
  hosted::WindowLayer& out = Output();
  if (out.CursorColumn() <= 1) return;
  out.GotoXY(static_cast<uint8_t>(out.CursorColumn() - 1), out.CursorRow());
  if (hosted::LineOutput* echo = Echo()) echo->Back();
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
      for (uint16_t i = 0; i < erase; ++i) {
        Output().EraseBack();
        if (hosted::LineOutput* echo = Echo()) echo->EraseBack();
      }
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
