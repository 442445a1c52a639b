// The file a command works on: the entry under the cursor of a panel, and
// on the TR-DOS side the same file found again in the catalogue that the
// command has just read from the disk.
#pragma once

#include <cstdint>

#include "panels/panels.h"
#include "trdos/disk_layout.h"

namespace transfer {

// The file under the TR-DOS panel's cursor: its 13 catalogue bytes as the
// panel's cache holds them, and its catalogue index there. False for an
// empty panel.
bool CursorTrDosFile(trdos::EntryHead& head, uint16_t& place);

// The file under the PC-DOS panel's cursor; nullptr for an empty panel or
// a directory.
const panels::PcEntry* CursorPcFile();

// What a command does when the disk no longer holds the file under the
// cursor (found_again.h): it closes the catalogue without writing and
// rereads the TR-DOS panel, so that the panel shows the disk that is there.
void FileGoneFromDisk();

// A TR-DOS name of 8 characters as the dialogs edit it, with a zero byte
// after it.
inline constexpr uint16_t kTrDosNameLength = 8;
using TrDosName = char[kTrDosNameLength + 1];
// The name bytes of an entry with the blanks at their end removed.
void TrimmedName(const trdos::EntryHead& head, TrDosName& out);

}  // namespace transfer
