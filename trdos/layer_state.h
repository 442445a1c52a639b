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
// Ignored once the disk has been changed under the command.
void MarkDirty();

// The catalogue read: sectors 0-8 into buffer, after the change line of the
// drive is taken down. Sets the status as ReadBytes does.
void ReadCatalogueSectors(uint8_t drive, uint8_t* buffer);
// A transfer found the disk changed: the command's disk is gone, so no
// transfer goes on until the next ReadCatalogue and the cache's changes are
// dropped unwritten.
void NoteDiskChanged(uint8_t drive);
// A disk of an unknown type is read, never written: true for the drive
// whose catalogue is loaded when its type byte is unknown.
bool WritesRefused(uint8_t drive);

// A name as the catalogue holds it: at most 8 characters, blank padded.
void PaddedName(const char* name, char (&out)[kNameLength]);

// Parts of the module body, each resetting the state of its own file.
void ResetCatalogue();
void ResetTransfers();

}  // namespace trdos::internal
