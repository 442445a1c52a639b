// Tasword text conversion. On TR-DOS the text is lines of exactly 64
// characters with no line ends, short lines filled with blanks; on the PC it
// is CR LF lines in code page 866. One conversion runs at a time: the module
// holds the PC file, one line of 64 cells and the end-of-input flag. The PC
// file is read and written one byte per file-layer call.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace transfer {

inline constexpr uint16_t kTaswordLineLength = 64;

// Module body: forgets any conversion.
void TaswordInit();

// Starts a conversion on a PC file open for writing (decoding) or reading
// (encoding). The handle must stay valid until the conversion ends.
void TaswordBegin(platform::FileHandle& file);

// Converts count Tasword bytes and writes every completed line to the PC
// file. Zero bytes are skipped; a line may run on into the next chunk.
void TaswordDecode(const uint8_t* buffer, uint16_t count);

// Writes the line collected so far, if any: trailing blanks removed, each
// cell translated, then CR LF. Called once more after the last chunk.
void TaswordFlushLine();

// Fills buffer with whole 64-byte Tasword lines read from the PC file, at
// most limit bytes, and returns how many were stored; 0 when the text is
// exhausted. A 0 byte, Ctrl+Z or the end of the file ends the text.
uint16_t TaswordEncode(uint8_t* buffer, uint16_t limit);

// The first file-layer error the converter met since TaswordBegin (0: none).
// After an error it reads and writes nothing more, so the error is also the
// file layer's last result until the caller's next file call.
uint16_t TaswordFileError();

}  // namespace transfer
