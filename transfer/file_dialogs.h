// What the rename and delete dialogs share: the display path of a PC file
// and the line that names the file.
#pragma once

#include <cstdint>

#include "transfer/trdos_changes.h"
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

// After a rename or delete on the TR-DOS panel, its dialog closed: the panel
// shows the catalogue that the command wrote, or the disk now in the drive
// when that no longer holds the file.
void ShowTrDosChange(ChangeOutcome outcome);

}  // namespace transfer
