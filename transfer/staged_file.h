// A PC file written so that its target is never left worse than before: the
// data goes into a new file under a temporary name in the target's folder,
// which takes the target's name only when it is complete. On every failure
// the new file is removed and a file that had the target's name is
// untouched.
//
// Taking the name: the DOS rename refuses an existing target, so the old
// file first steps aside under a second temporary name, the new one takes
// the name, and only then is the old one erased. If the new file cannot take
// the name, the old one gets it back and the new one goes: the folder is as
// it was. If the old one cannot be erased, it stays under its parked name.
// A sudden end between the two renames leaves both files, each whole, under
// temporary names.
//
// Each operation tells a failure through the dialogue itself and answers
// false.
#pragma once

#include "platform/files.h"
#include "transfer/dialogue.h"
#include "transfer/pc_names.h"

namespace transfer {

struct StagedFile {
  const char* target;                      // the caller's name, zero-terminated
  char temporary[kTemporaryPathCapacity];  // where the data goes meanwhile
  platform::FileHandle file;
  const Dialogue* dialogue;
};

// Once at start-up, after the main body's termination handler: when the
// program ends in the middle of a copy (Abort at a prompt, a fatal stop) the
// unfinished file is closed and removed. Installed after that handler, it
// runs before it, while the current directory is still the command's.
void InitStagedFiles();

// Creates the new file; it is open for writing afterwards.
bool BeginStagedFile(StagedFile& staged, const char* target, const Dialogue& dialogue);
// Closes and erases the new file; the target stays as it was.
void DiscardStagedFile(StagedFile& staged);
// Closes the new file and gives it the target's name.
bool FinishStagedFile(StagedFile& staged);

}  // namespace transfer
