// What the rename and delete dialogs share: the display path of a PC file
// and the line that names the file.
#pragma once

#include <cstdint>

#include "trdos/disk_layout.h"

namespace transfer {

// The current drive and directory, a backslash unless that ends in one, and
// the name: how the rename and delete dialogs name a file of the current
// directory. Up to 79 characters; the result holds 80 bytes.
inline constexpr uint16_t kDisplayPathCapacity = 80;
void BuildDisplayPath(const char* name, char (&result)[kDisplayPathCapacity]);

// The display path of a PC file on row 2 of a dialog 71 columns wide,
// centred; a path longer than the row is shortened around its middle.
void WriteDisplayPath(const char* displayPath);

// The trimmed name and "<type>" of a TR-DOS file on row 2 of a dialog 35
// columns wide, centred.
void WriteTrDosFileName(const trdos::EntryHead& head);

}  // namespace transfer
