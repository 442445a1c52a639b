#include "trdos/squeeze.h"

#include <cstring>

#include "trdos/layer_state.h"
#include "trdos/trdos.h"

namespace trdos {

namespace {

constexpr uint8_t kChunkSectors = kTransferBufferBytes / kSectorBytes;

CatalogEntry* Entries() {
  return internal::Cache().entries;
}

// Live entries in catalogue order, none overlapping the one before, all
// within the disk.
bool LayoutTrusted(uint16_t capacity) {
  uint32_t end = kFirstFileSector;
  for (uint8_t i = 0; i < kCatalogueEntries; ++i) {
    const CatalogEntry& e = Entries()[i];
    if (e.IsEnd()) break;
    if (!e.IsLive()) continue;
    if (e.firstSector >= kSectorsPerTrack) return false;
    const uint32_t first = e.FirstLogicalSector();
    if (first < end) return false;
    end = first + e.sectorCount;
    if (end > capacity) return false;
  }
  return true;
}

// fileCount and deletedCount as the entries stand.
void Recount() {
  uint8_t slots = 0;
  uint8_t deleted = 0;
  for (; slots < kCatalogueEntries && !Entries()[slots].IsEnd(); ++slots) {
    if (Entries()[slots].IsDeleted()) ++deleted;
  }
  DiskInfo& info = internal::CachedInfo();
  info.fileCount = slots;
  info.deletedCount = deleted;
}

}  // namespace

void MoveSectors(uint16_t source, uint16_t destination, uint16_t count) {
  const uint8_t drive = CurrentDrive();
  uint8_t* buffer = TransferBuffer();
  internal::SetStatus(status::kSuccess);
  while (count > 0) {
    const uint16_t n = count < kChunkSectors ? count : kChunkSectors;
    const auto bytes = static_cast<uint16_t>(n * kSectorBytes);
    ReadBytes(drive, source, bytes, buffer);
    if (TrdosStatus() != status::kSuccess) return;
    WriteBytes(drive, destination, bytes, buffer);
    if (TrdosStatus() != status::kSuccess) return;
    source = static_cast<uint16_t>(source + n);
    destination = static_cast<uint16_t>(destination + n);
    count = static_cast<uint16_t>(count - n);
  }
}

void Squeeze() {
  if (!CatalogueLoaded()) {
    internal::SetStatus(status::kNotReady);
    return;
  }
  const uint16_t capacity = DiskCapacity();
  if (capacity == 0xFFFF) return;  // no disk kind: status 21
  if (!LayoutTrusted(capacity)) {
    internal::SetStatus(status::kNotTrdosDisk);
    return;
  }

  uint8_t slot = 0;                  // the slot being filled
  uint16_t next = kFirstFileSector;  // where the next live file must begin
  for (uint8_t j = 0; j < kCatalogueEntries; ++j) {
    CatalogEntry& e = Entries()[j];
    if (e.IsEnd()) break;
    if (e.IsDeleted()) continue;
    const uint16_t first = e.FirstLogicalSector();
    if (first != next) {
      MoveSectors(first, next, e.sectorCount);
      if (TrdosStatus() != status::kSuccess) {
        Recount();
        internal::MarkDirty();
        return;
      }
    }
    if (slot != j) {
      Entries()[slot] = e;
      e.head.name[0] = static_cast<char>(kDeleted);
    }
    Entries()[slot].SetFirstLogicalSector(next);
    next = static_cast<uint16_t>(next + Entries()[slot].sectorCount);
    ++slot;
  }

  // The new end marker and everything after it: nothing of the old
  // entries lingers behind it.
  std::memset(Entries() + slot, 0, (kCatalogueEntries - slot) * sizeof(CatalogEntry));
  DiskInfo& info = internal::CachedInfo();
  info.SetFirstFree(next);
  info.fileCount = slot;
  info.deletedCount = 0;
  info.freeSectors.Set(static_cast<uint16_t>(capacity - next));
  internal::MarkDirty();
  internal::SetStatus(status::kSuccess);
}

}  // namespace trdos
