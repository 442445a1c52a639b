// A TR-DOS file found again: a command takes a file's catalogue bytes
// first (from the panel, or from its command line) and reads the catalogue
// from the disk later.
#pragma once

#include <cstdint>

#include "trdos/disk_layout.h"
#include "trdos/trdos.h"

namespace transfer {

// After ReadCatalogue: the index of the file on the disk now in the drive,
// found by its 8 name bytes as they stand and its type (the first entry
// alike, as the layer's own look-ups take it). kNoEntry when the disk does
// not hold it (any more: it was changed without a reread).
inline uint16_t FindFileAgain(const trdos::EntryHead& head) {
  return trdos::FindEntryBytes(head.type, head.name);
}

}  // namespace transfer
