// F6 and F8: rename and delete the file under the cursor of the active
// panel, a TR-DOS file (its type stays; deleting marks its entry) or a
// PC-DOS file (renaming may move it to another directory of its drive).
#pragma once

namespace transfer {

void RenameFile();
void DeleteFile();

}  // namespace transfer
