#include "transfer/tasword.h"

#include "transfer/tasword_tables.h"

namespace transfer {

namespace {

constexpr uint8_t kBlank = 0x20;
constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kCtrlZ = 26;  // also what the file layer reads at the end

platform::FileHandle* g_file = nullptr;
uint16_t g_cells[kTaswordLineLength] = {};
uint16_t g_count = 0;
// Encoding: the next cell of a line that did not fit the previous buffer.
uint16_t g_moved = 0;
bool g_endOfInput = false;
uint16_t g_fileError = 0;

void ResetLine() {
  for (uint16_t& cell : g_cells) cell = 0;
  g_count = 0;
  g_moved = 0;
}

bool NoteFileResult() {
  const uint16_t error = platform::FileError();
  if (error != 0 && g_fileError == 0) g_fileError = error;
  return error == 0;
}

void PutByte(uint8_t value) {
  if (g_fileError != 0) return;
  platform::WriteFileByte(*g_file, value);
  NoteFileResult();
}

// One line from the PC file into the cells; sets the end-of-input flag at a
// 0 byte, Ctrl+Z, the end of the file or a read error. The count is tested
// before each read, so the CR LF after a line of exactly 64 characters
// begins the next line.
void ReadLine() {
  while (g_count < kTaswordLineLength) {
    const uint8_t b = platform::ReadFileByte(*g_file);
    if (!NoteFileResult() || b == 0 || b == kCtrlZ) {
      g_endOfInput = true;
      return;
    }
    if (b == kLf) return;
    if (b == kCr) continue;
    g_cells[g_count++] = b;
  }
}

void MoveOut(uint8_t* buffer, uint16_t limit, uint16_t& out) {
  while (g_moved < g_count && out < limit) {
    buffer[out++] = static_cast<uint8_t>(g_cells[g_moved++] & 0xFF);
  }
  if (g_moved == g_count) {
    g_count = 0;
    g_moved = 0;
  }
}

}  // namespace

void TaswordInit() {
  g_file = nullptr;
  ResetLine();
  g_endOfInput = false;
  g_fileError = 0;
}

void TaswordBegin(platform::FileHandle& file) {
  TaswordInit();
  g_file = &file;
}

void TaswordDecode(const uint8_t* buffer, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t b = buffer[i];
    if (b == 0) continue;
    g_cells[g_count++] = b;
    if (g_count == kTaswordLineLength) TaswordFlushLine();
  }
}

void TaswordFlushLine() {
  if (g_count == 0) return;
  while (g_count > 0 && g_cells[g_count - 1] == kBlank) --g_count;
  for (uint16_t i = 0; i < g_count; ++i) {
    const uint16_t cell = TaswordToPc[g_cells[i] & 0xFF];
    if (cell == 0) {
      // The TR-DOS values without a letter: a 0 byte would end the text
      // when it is copied back, so it is written as a blank.
      PutByte(kBlank);
    } else if (cell > 0xFF) {
      PutByte(static_cast<uint8_t>(cell >> 8));
      PutByte(static_cast<uint8_t>(cell & 0xFF));
    } else {
      PutByte(static_cast<uint8_t>(cell));
    }
  }
  PutByte(kCr);
  PutByte(kLf);
  g_count = 0;
}

uint16_t TaswordEncode(uint8_t* buffer, uint16_t limit) {
  uint16_t out = 0;
  MoveOut(buffer, limit, out);
  while (!g_endOfInput && out < limit) {
    ReadLine();
    if (g_endOfInput && g_count == 0) break;
    for (uint16_t i = 0; i < g_count; ++i) g_cells[i] = PcToTasword[g_cells[i] & 0xFF];
    for (uint16_t i = g_count; i < kTaswordLineLength; ++i) g_cells[i] = kBlank;
    g_count = kTaswordLineLength;
    g_moved = 0;
    MoveOut(buffer, limit, out);
  }
  return out;
}

uint16_t TaswordFileError() {
  return g_fileError;
}

}  // namespace transfer
