// The copy from PC-DOS to TR-DOS without its dialog: a PC file becomes a
// new file on the TR-DOS disk in the drive. The panel's copy (F5 and the
// others on the PC-DOS panel) and plvfile's put share it. Nothing reaches
// the disk's catalogue before the copy has ended well; data sectors written
// before a failure lie in free space and belong to no entry.
#pragma once

#include <cstdint>

#include "platform/files.h"
#include "transfer/copy_mode.h"
#include "transfer/dialogue.h"
#include "trdos/disk_layout.h"

namespace transfer {

// The PC file and what the new TR-DOS file gets from it.
struct CopySource {
  const char* name;  // the PC file's name as given (zero-terminated)
  platform::FileHandle file;
  trdos::EntryHead record;  // name, type, start and length of the new entry
  uint16_t dataSize;        // the bytes to store; Tasword counts as it goes
};

// Opens the PC file and prepares the record by mode: the archive header's
// name, type, start and length; or, for the other modes, the first 8
// characters of the file's own name (its folder left out), type C, start 0
// and the file's size as length, asking before a file above 65280 bytes is
// truncated. False after a failure or a question answered no; the PC file
// is closed then.
bool OpenCopySource(CopyMode mode, const char* name, CopySource& source, const Dialogue& dialogue);

// Stores the source under name8 (8 bytes, blank-padded) and the record's
// type on the disk in the drive, replacing a file of that name and type
// when the dialogue agrees. The PC file is closed on every way out. True
// when the new catalogue reached the disk.
bool StoreCopySource(uint8_t drive, CopyMode mode, CopySource& source, const char* name8,
                     const Dialogue& dialogue);

// Closes the PC file of a source that is not to be stored after all.
void DropCopySource(CopySource& source);

}  // namespace transfer
