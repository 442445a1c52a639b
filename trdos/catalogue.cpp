// The catalogue cache: logical sectors 0-8 of the disk read last, the tests
// that make it a TR-DOS disk, look-ups, and the write back.
//
// Besides the cache the module keeps the bytes as they were read, so that a
// command that fails and closes without writing leaves nothing on show that
// did not reach the disk.
#include <cstring>

#include "floppy/floppy.h"
#include "trdos/layer_state.h"
#include "trdos/trdos.h"

namespace trdos {

namespace {

CatalogueImage g_cache;
CatalogueImage g_asOnDisk;
uint8_t g_currentDrive = 0;
bool g_loaded = false;
bool g_dirty = false;
bool g_changed = false;      // the disk was changed under the command
bool g_typeUnknown = false;  // the loaded catalogue's disk type byte

}  // namespace

namespace internal {

CatalogueImage& Cache() {
  return g_cache;
}
void MarkDirty() {
  if (!g_changed) g_dirty = true;
}

bool WritesRefused(uint8_t drive) {
  return g_loaded && g_typeUnknown && drive == g_currentDrive;
}

void NoteDiskChanged(uint8_t drive) {
  g_changed = true;
  g_dirty = false;
  g_cache = g_asOnDisk;
  ClearDiskKind(drive);
  floppy::SetDoubleStep(false);
}

void ResetCatalogue() {
  std::memset(&g_cache, 0, sizeof g_cache);
  std::memset(&g_asOnDisk, 0, sizeof g_asOnDisk);
  g_currentDrive = 0;
  g_loaded = false;
  g_dirty = false;
  g_changed = false;
  g_typeUnknown = false;
}

void PaddedName(const char* name, char (&out)[kNameLength]) {
  uint8_t n = 0;
  for (; n < kNameLength && name[n] != 0; ++n) out[n] = name[n];
  for (; n < kNameLength; ++n) out[n] = 0;
  PadName(out);
}

}  // namespace internal

uint8_t CurrentDrive() {
  return g_currentDrive;
}
bool CatalogueLoaded() {
  return g_loaded;
}
bool CatalogueDirty() {
  return g_dirty;
}
bool DiskChangePending() {
  return g_changed;
}
bool DiskTypeKnown() {
  return g_loaded && !g_typeUnknown;
}

void ReadCatalogue(uint8_t drive) {
  g_currentDrive = drive;
  g_dirty = false;
  g_loaded = false;
  g_changed = false;
  g_typeUnknown = false;
  // Read as one side, so that sectors 0-8 lie on cylinder 0, head 0 whatever
  // the disk; for drives beyond the table the read itself reports 21.
  SetDiskKind(drive, DiskKind::Cyl40Sides1);
  floppy::SetDoubleStep(false);
  // A sector skipped at the sector error prompt keeps what the buffer held;
  // zeros there fail the identity test instead of passing off another
  // disk's catalogue (or a copy's data) as this one's.
  std::memset(TransferBuffer(), 0, kCatalogueBytes);
  internal::ReadCatalogueSectors(drive, TransferBuffer());
  std::memcpy(&g_cache, TransferBuffer(), kCatalogueBytes);
  g_asOnDisk = g_cache;
  internal::ClearDiskKind(drive);
  if (TrdosStatus() != status::kSuccess) return;

  const DiskInfo& info = g_cache.infoSector.info;
  if (info.trdosId != kTrdosId) {
    internal::SetStatus(status::kNotTrdosDisk);
    return;
  }
  DiskKind kind = KindOfDiskType(info.diskType);
  // Other programs leave disks with the TR-DOS id and a type byte TR-DOS
  // never writes (0, say). TR-DOS itself reads any disk as 80 cylinders on
  // two sides, and so does this layer; what such a disk really holds is
  // unknown, so nothing is written to it.
  g_typeUnknown = kind == DiskKind::None;
  if (g_typeUnknown) kind = DiskKind::Cyl80Sides2;
  SetDiskKind(drive, kind);
  // A 40-cylinder disk in an 80-cylinder 5.25-inch drive lies on every
  // second cylinder.
  floppy::SetDoubleStep(DriveRate(drive) == RateCode::Kbit300 && Cylinders(kind) == 40);
  g_loaded = true;
  internal::SetStatus(status::kSuccess);
}

void CloseCatalogue(bool writeAllowed) {
  // Nothing of a command reaches a disk that is not the one it read.
  if (writeAllowed && g_loaded && g_dirty && !g_changed) {
    std::memcpy(TransferBuffer(), &g_cache, kCatalogueBytes);
    WriteBytes(g_currentDrive, 0, kCatalogueBytes, TransferBuffer());
    if (TrdosStatus() == status::kSuccess) {
      g_dirty = false;
      g_asOnDisk = g_cache;
    } else {
      // The changes did not reach the disk whole; the flag stays to say so.
      g_cache = g_asOnDisk;
    }
  } else if (!writeAllowed || g_changed) {
    g_cache = g_asOnDisk;
    g_dirty = false;
  }
  internal::ClearDiskKind(g_currentDrive);
  floppy::SetDoubleStep(false);
}

void GetEntry(uint8_t index, EntryHead& out) {
  if (!g_loaded || index >= kCatalogueEntries) {
    std::memset(&out, 0, sizeof out);
    if (!g_loaded) internal::SetStatus(status::kNotReady);
    return;
  }
  out = g_cache.entries[index].head;
}

void GetCatalogEntry(uint8_t index, CatalogEntry& out) {
  if (!g_loaded || index >= kCatalogueEntries) {
    std::memset(&out, 0, sizeof out);
    if (!g_loaded) internal::SetStatus(status::kNotReady);
    return;
  }
  out = g_cache.entries[index];
}

void PadName(char* name) {
  uint8_t i = 0;
  while (i < kNameLength && name[i] != 0) ++i;
  for (; i < kNameLength; ++i) name[i] = ' ';
}

uint16_t FindEntry(char type, const char* name) {
  char padded[kNameLength];
  internal::PaddedName(name, padded);
  return FindEntryBytes(type, padded);
}

uint16_t FindEntryBytes(char type, const char* name8) {
  if (!g_loaded) {
    internal::SetStatus(status::kNotReady);
    return kNoEntry;
  }
  for (uint16_t i = 0; i < kCatalogueEntries; ++i) {
    const CatalogEntry& e = g_cache.entries[i];
    if (e.IsEnd()) break;
    if (e.head.type == type && std::memcmp(e.head.name, name8, kNameLength) == 0) {
      internal::SetStatus(status::kSuccess);
      return i;
    }
  }
  internal::SetStatus(status::kFileNotFound);
  return kNoEntry;
}

void GetDiskInfo(DiskInfo& out) {
  if (!g_loaded) {
    std::memset(&out, 0, sizeof out);
    internal::SetStatus(status::kNotReady);
    return;
  }
  out = g_cache.infoSector.info;
}

uint16_t DiskCapacity() {
  const DiskKind kind = DriveKind(g_currentDrive);
  if (kind == DiskKind::None) {
    internal::SetStatus(status::kNotReady);
    return 0xFFFF;
  }
  return SectorsOnDisk(kind);
}

}  // namespace trdos
