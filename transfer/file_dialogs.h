// What the rename and delete dialogs share: the line that names the file.
#pragma once

#include <cstdint>

#include "trdos/disk_layout.h"

namespace transfer {

// The display path of a PC file on row 2 of a dialog 71 columns wide,
// centred; a path longer than the row is shortened around its middle.
void WriteDisplayPath(const char* displayPath);

// The trimmed name and "<type>" of a TR-DOS file on row 2 of a dialog 35
// columns wide, centred.
void WriteTrDosFileName(const trdos::EntryHead& head);

}  // namespace transfer
