// The layer's status, drive table and DMA-safe buffers, and the module body.
#include "trdos/layer_state.h"

#include "floppy/dma_buffer.h"
#include "floppy/floppy.h"
#include "trdos/trdos.h"

namespace trdos {

namespace {

struct DriveEntry {
  RateCode rate;
  DiskKind kind;
};
static_assert(sizeof(DriveEntry) == 2);

// Both buffers in one run, so that one placement keeps both off a page
// boundary.
constexpr uint16_t kBufferRun = kTransferBufferBytes + kSectorBytes;

uint8_t g_status = status::kSuccess;
DriveEntry g_drives[kDriveCount];
uint8_t* g_transferBuffer = nullptr;
uint8_t* g_sectorBuffer = nullptr;

bool ValidRate(RateCode rate) {
  return rate == RateCode::Kbit300 || rate == RateCode::Kbit250;
}

bool ValidKind(DiskKind kind) {
  switch (kind) {
    case DiskKind::Cyl80Sides2:
    case DiskKind::Cyl40Sides2:
    case DiskKind::Cyl80Sides1:
    case DiskKind::Cyl40Sides1:
      return true;
    case DiskKind::None:
      return false;
  }
  return false;
}

}  // namespace

namespace internal {

void SetStatus(uint8_t code) {
  g_status = code;
}
uint8_t* SectorBuffer() {
  return g_sectorBuffer;
}

void ClearDiskKind(uint8_t drive) {
  if (drive < kDriveCount) g_drives[drive].kind = DiskKind::None;
}

}  // namespace internal

void TrdosInit() {
  floppy::SetTrdosGeometry();

  g_status = status::kSuccess;
  for (DriveEntry& d : g_drives) d = {RateCode::None, DiskKind::None};
  internal::ResetCatalogue();
  internal::ResetTransfers();

  g_transferBuffer = nullptr;
  g_sectorBuffer = nullptr;
  g_transferBuffer = floppy::AllocateDmaBuffer(kBufferRun);
  g_sectorBuffer = g_transferBuffer + kTransferBufferBytes;
}

uint8_t TrdosStatus() {
  return g_status;
}
uint8_t* TransferBuffer() {
  return g_transferBuffer;
}

void SetDriveRate(uint8_t drive, RateCode rate) {
  if (drive >= kDriveCount || !ValidRate(rate)) {
    g_status = status::kBadArgument;
    return;
  }
  g_drives[drive].rate = rate;
  g_status = status::kSuccess;
}

void SetDiskKind(uint8_t drive, DiskKind kind) {
  if (drive >= kDriveCount || !ValidKind(kind)) {
    g_status = status::kBadArgument;
    return;
  }
  g_drives[drive].kind = kind;
  g_status = status::kSuccess;
}

RateCode DriveRate(uint8_t drive) {
  return drive < kDriveCount ? g_drives[drive].rate : RateCode::None;
}

DiskKind DriveKind(uint8_t drive) {
  return drive < kDriveCount ? g_drives[drive].kind : DiskKind::None;
}

}  // namespace trdos
