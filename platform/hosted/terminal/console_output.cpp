// Console output into the current window, and the line input with echo.
#include "platform/common/line_input.h"
#include "platform/console.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/terminal/display.h"
#include "platform/runtime.h"

namespace platform {

namespace {

hosted::WindowLayer& Output() {
  hosted::Current().NoteActivity();
  return hosted::Current().Screen().Windows();
}

void EraseBack() {
  Output().EraseBack();
}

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

uint16_t ReadLine(char* buffer, uint16_t maxChars) {
  return platform_common::ReadEchoedLine(buffer, maxChars, EraseBack);
}

}  // namespace platform
