// The PC-DOS panel's list: the current directory, directories first, each
// group in byte order of the names.
#pragma once

#include <cstdint>

#include "panels/panels.h"

namespace panels {

// Rebuilds the PC-DOS panel's list from the current directory.
void ReadPcDirectory();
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
