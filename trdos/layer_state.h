// What the parts of the TR-DOS layer share among themselves: the status
// byte, the bounce buffer, the catalogue cache and the start-up resets of
// each part's own state. Nothing outside trdos/ includes this.
#pragma once

#include <cstdint>

#include "trdos/disk_layout.h"

namespace trdos::internal {

void SetStatus(uint8_t code);

// Takes a drive's kind back to none (which SetDiskKind refuses).
void ClearDiskKind(uint8_t drive);

// 256 bytes that cross no 64 KiB boundary, for a last partial sector.
uint8_t* SectorBuffer();

// The catalogue cache of CurrentDrive, for the file operations and the
// squeeze; valid while CatalogueLoaded.
CatalogueImage& Cache();
inline DiskInfo& CachedInfo() {
  return Cache().infoSector.info;
}
void MarkDirty();

// A name as the catalogue holds it: at most 8 characters, blank padded.
void PaddedName(const char* name, char (&out)[kNameLength]);

// Parts of the module body, each resetting the state of its own file.
void ResetCatalogue();
void ResetTransfers();

}  // namespace trdos::internal
