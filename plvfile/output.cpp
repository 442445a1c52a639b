#include "plvfile/output.h"

#include "platform/files.h"
#include "platform/runtime.h"

namespace plvfile {

namespace {

constexpr uint16_t kBufferBytes = 512;

char g_line[kBufferBytes];
uint16_t g_used = 0;
uint16_t g_column = 0;  // of the line being written
bool g_failed = false;

void Write(platform::FileHandle handle, const char* bytes, uint16_t count) {
  platform::WriteFile(handle, bytes, count);
  if (platform::FileError() != 0) g_failed = true;
}

uint16_t Length(const char* text) {
  uint16_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

}  // namespace

void OutBytes(const char* bytes, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    if (g_used == kBufferBytes) FlushOut();
    g_line[g_used++] = bytes[i];
  }
  g_column = static_cast<uint16_t>(g_column + count);
}

void Out(const char* text) {
  OutBytes(text, Length(text));
}

void OutChar(char c) {
  OutBytes(&c, 1);
}

void OutNumber(uint32_t value, uint8_t width) {
  char digits[12];
  const uint16_t n = platform::UnsignedToText(value, width, digits, sizeof digits);
  OutBytes(digits, n);
}

void OutPadTo(uint16_t column) {
  while (g_column < column) OutChar(' ');
}

void OutLine() {
  FlushOut();
  platform::FileHandle out = platform::StandardOutput();
  platform::WriteFileLineEnd(out);
  if (platform::FileError() != 0) g_failed = true;
  g_column = 0;
}

bool FlushOut() {
  if (g_used > 0) Write(platform::StandardOutput(), g_line, g_used);
  g_used = 0;
  return !g_failed;
}

void Message(const char* a, const char* b, const char* c, const char* d) {
  FlushOut();  // what came before stays before it
  platform::FileHandle err = platform::StandardError();
  const char* parts[] = {"plvfile", a, b, c, d};
  bool first = true;
  for (const char* part : parts) {
    if (part == nullptr) continue;
    if (!first) platform::WriteFile(err, ": ", 2);
    platform::WriteFile(err, part, Length(part));
    first = false;
  }
  platform::WriteFileLineEnd(err);
}

void ErrorLine(const char* a, const char* b, const char* c) {
  FlushOut();
  platform::FileHandle err = platform::StandardError();
  const char* parts[] = {a, b, c};
  for (const char* part : parts) {
    if (part != nullptr) platform::WriteFile(err, part, Length(part));
  }
  platform::WriteFileLineEnd(err);
}

}  // namespace plvfile
