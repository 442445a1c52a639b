// The refusal box, and the refusal of every write to a TR-DOS disk whose
// disk type byte is unknown.
#pragma once

namespace transfer {

// A dialog box with the text on its first row and the highlighted line
// centred on its third, until a key is pressed.
void ShowRefusal(const char* text, const char* highlighted);

// After a command's ReadCatalogue, before it changes anything: when the
// disk's type byte is one TR-DOS never writes, the disk is only read. The
// catalogue is closed unwritten, the refusal box says why, and the answer is
// true.
bool RefusedForUnknownDiskType();

}  // namespace transfer
