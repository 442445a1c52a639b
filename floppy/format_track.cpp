// FORMAT TRACK, which only the formatter programs use. The controller takes
// the 4-byte ID field of each sector (C, H, R, N) by DMA as it lays the
// sector down, so the buffer decides the sector order and the IDs; the DMA
// is programmed for count x 256 bytes, of which it takes 4 per sector.
#include "floppy/floppy.h"
#include "floppy/floppy_command.h"

namespace floppy {

namespace {
constexpr uint8_t kFormatTrack = 0x4D;  // MFM
}  // namespace

uint8_t FormatTrack(uint8_t drive, uint8_t cylinder, uint8_t head, uint8_t firstSector,
                    uint8_t count, platform::FarPtr ids) {
  const internal::Request r{
      drive,        cylinder, head, firstSector, count, ids, internal::DmaMode::kFromMemory,
      kFormatTrack, true};
  uint8_t countDone = 0;
  return internal::RunRequest(r, countDone);
}

}  // namespace floppy
