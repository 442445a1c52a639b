// The copy command: the file under the cursor of the active panel goes to
// the other side, from the TR-DOS panel into the current PC-DOS directory
// or from the PC-DOS panel onto the TR-DOS disk, in one of three modes.
#pragma once

#include <cstdint>

namespace transfer {

enum class CopyMode : uint8_t {
  Archive = 0,      // the sectors behind a header that keeps the catalogue data
  Transparent = 1,  // the bytes alone
  Tasword = 2,      // text between Tasword's 64-column lines and PC lines
};

// The commands of F5, Shift+F5 and Alt+F5.
void CopyArchive();
void CopyTransparent();
void CopyTasword();

void CopyFile(CopyMode mode);

// The two directions; CopyFile picks one by the active panel.
void CopyToPcDos(CopyMode mode);
void CopyToTrDos(CopyMode mode);

}  // namespace transfer
