// The copy command: the file under the cursor of the active panel goes to
// the other side, from the TR-DOS panel into the current PC-DOS directory
// or from the PC-DOS panel onto the TR-DOS disk, in one of three modes.
#pragma once

#include "transfer/copy_mode.h"

namespace transfer {

// The commands of F5, Shift+F5 and Alt+F5.
void CopyArchive();
void CopyTransparent();
void CopyTasword();

void CopyFile(CopyMode mode);

// The two directions; CopyFile picks one by the active panel.
void CopyToPcDos(CopyMode mode);
void CopyToTrDos(CopyMode mode);

}  // namespace transfer
