#include "panels/current_path.h"

#include "platform/dos.h"

namespace panels {

void GetCurrentPath(PathText& path) {
  const uint8_t drive = platform::CurrentDrive();
  path[0] = static_cast<char>('A' + drive);
  path[1] = ':';
  path[2] = '\\';
  char below[64];
  if (platform::GetCurrentDirectory(static_cast<uint8_t>(drive + 1), below) != 0) below[0] = 0;
  uint16_t n = 3;
  for (uint16_t i = 0; below[i] != 0 && i < 63; ++i) path[n++] = below[i];
  path[n] = 0;
}

void AbbreviatePath(char* text, uint16_t width) {
  uint16_t n = 0;
  while (text[n] != 0) ++n;
  if (n <= width) return;
  const uint16_t half = width / 2;
  const uint16_t head = static_cast<uint16_t>(half - 1);
  const uint16_t tail = static_cast<uint16_t>(width - half - 1);
  text[head] = '.';
  text[head + 1] = '.';
  for (uint16_t i = 0; i < tail; ++i) text[head + 2 + i] = text[n - tail + i];
  text[width] = 0;
}

}  // namespace panels
