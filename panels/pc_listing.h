// The PC-DOS panel's list: the current directory, directories first, each
// group in byte order of the names.
#pragma once

#include <cstdint>

#include "panels/current_path.h"
#include "panels/panels.h"

namespace panels {

// A list lives in one heap block of at most 64 KB.
inline constexpr uint16_t kMaxPcEntries = static_cast<uint16_t>(65535u / sizeof(PcEntry));

// Rebuilds the PC-DOS panel's list from the current directory. A directory
// that has gone or cannot be read is reported with the DOS error box, and
// the nearest directory above it that can be read is listed instead.
void ReadPcDirectory();
// How many entries the directory held at the last reading; more than the
// list's count when the list was cut.
uint32_t PcEntriesFound();
// Changes to the nearest directory above `path` (a full path as
// GetCurrentPath gives it) that DOS lets the program enter, and leaves its
// path there; false when there is none.
bool EnterDirectoryAbove(PathText& path);
// Draws entry k on the current row of the current window.
void DrawPcEntry(uint16_t k);

bool EntryLess(const PcEntry& a, const PcEntry& b);
// " 5.03.92": day, month and the year modulo 100.
void FormatDate(uint16_t date, char out[9]);
// " 09:05": hours and minutes.
void FormatTime(uint16_t time, char out[7]);
// The size column: bytes in 9 columns, or kilobytes with a K when the bytes
// would need ten digits.
void FormatSize(uint32_t size, char out[10]);

}  // namespace panels
