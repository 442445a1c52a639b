// Console output into the current window; keys through DOS (0Bh, 08h), or
// from the key script when a test asks for one.
#include "platform/console.h"

#include "platform/common/line_input.h"
#include "platform/dos/dos_call.h"
#include "platform/dos/key_script.h"
#include "platform/dos/screen.h"
#include "platform/runtime.h"

namespace platform {

namespace {

dos::WindowLayer& Output() {
  dos::NoteActivity();
  return dos::Windows();
}

void EraseBack() {
  Output().EraseBack();
}

}  // namespace

void WriteText(const char* text) {
  dos::WindowLayer& out = Output();
  for (const char* p = text; *p != 0; ++p) out.PutGlyph(static_cast<uint8_t>(*p));
}

void WriteTextN(const char* text, uint16_t length) {
  dos::WindowLayer& out = Output();
  for (uint16_t i = 0; i < length; ++i) out.PutGlyph(static_cast<uint8_t>(text[i]));
}

void WriteChar(char c) {
  Output().PutGlyph(static_cast<uint8_t>(c));
}

void WriteLineEnd() {
  Output().LineEnd();
}

void WriteBackspace() {
  dos::WindowLayer& out = Output();
  if (out.CursorColumn() <= 1) return;
  out.GotoXY(static_cast<uint8_t>(out.CursorColumn() - 1), out.CursorRow());
}

void WriteNumber(uint32_t value, uint8_t width) {
  char digits[260];
  UnsignedToText(value, width, digits, sizeof digits);
  WriteText(digits);
}

bool KeyAvailable() {
  if (dos::KeyScriptActive()) return dos::ScriptKeyAvailable();
  dos::InterruptRegisters r = dos::DosRegisters(0x0B);
  dos::CallDos(r);
  return dos::Low(r.eax) != 0;
}

uint8_t ReadKey() {
  if (dos::KeyScriptActive()) return dos::ScriptReadKey();
  dos::InterruptRegisters r = dos::DosRegisters(0x08);
  dos::CallDos(r);
  return dos::Low(r.eax);
}

uint16_t ReadLine(char* buffer, uint16_t maxChars) {
  return platform_common::ReadEchoedLine(buffer, maxChars, EraseBack);
}

}  // namespace platform
