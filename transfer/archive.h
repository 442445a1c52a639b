// Archive files: one TR-DOS file behind a 17-byte header that keeps its
// catalogue data (name, type, start, length), so that it can be put back on
// a TR-DOS disk unchanged. The data follows the header directly, whole
// sectors in file order; nothing follows the data.
#pragma once

#include <cstdint>

namespace transfer {

// All words little-endian. Bytes 0-12 are the first 13 bytes of the file's
// catalogue entry; its sector count, first sector and first track are not
// kept.
struct ArchiveHeader {
  char name[8];          // 0: as the catalogue holds it, blank-padded
  uint8_t type;          // 8: the type letter
  uint8_t startLow;      // 9: the catalogue's start field
  uint8_t startHigh;     // 10
  uint8_t lengthLow;     // 11: the catalogue's length field
  uint8_t lengthHigh;    // 12
  uint8_t dataSizeLow;   // 13: bytes after the header, sectors * 256
  uint8_t dataSizeHigh;  // 14
  uint8_t checksumLow;   // 15: ArchiveChecksum of bytes 0-14
  uint8_t checksumHigh;  // 16
};
static_assert(sizeof(ArchiveHeader) == 17);

inline constexpr uint16_t kArchiveHeaderSize = 17;
// The checksum covers the header up to and including dataSize.
inline constexpr uint16_t kArchiveChecksummed = 15;
// The catalogue part of the header.
inline constexpr uint16_t kArchiveCatalogueBytes = 13;
// 255 sectors, the most a catalogue entry can count. IsArchiveHeader does not
// apply this limit; the copy to TR-DOS decides what a larger dataSize means.
inline constexpr uint16_t kArchiveMaxDataSize = 0xFF00;

// Sum of 257 * b[i] + i over the first count bytes, in 16 bits that wrap.
uint16_t ArchiveChecksum(const uint8_t* bytes, uint16_t count);

// True when all 17 bytes were read and the checksum matches bytes 0-14.
// Nothing else is looked at: not the name, type or dataSize.
bool IsArchiveHeader(const ArchiveHeader& header, uint16_t bytesRead);

// A header for the 13 catalogue bytes (name, type, start, length) and the
// data size, checksum included.
void BuildArchiveHeader(ArchiveHeader& header, const uint8_t catalogueBytes[13], uint16_t dataSize);

inline uint16_t ArchiveStart(const ArchiveHeader& h) {
  return static_cast<uint16_t>(h.startLow | h.startHigh << 8);
}
inline uint16_t ArchiveLength(const ArchiveHeader& h) {
  return static_cast<uint16_t>(h.lengthLow | h.lengthHigh << 8);
}
inline uint16_t ArchiveDataSize(const ArchiveHeader& h) {
  return static_cast<uint16_t>(h.dataSizeLow | h.dataSizeHigh << 8);
}
inline uint16_t ArchiveStoredChecksum(const ArchiveHeader& h) {
  return static_cast<uint16_t>(h.checksumLow | h.checksumHigh << 8);
}

// How many bytes after an accepted header the copy to TR-DOS stores, given
// the bytes the file holds after it. Archive files come from other tools
// too:
//  - many stop the data at the file's length instead of filling its last
//    sector: data short of dataSize by less than one sector is taken as it
//    is (the TR-DOS layer fills the last sector with zero bytes);
//  - some keep the sector count in byte 13 and 0 in byte 14: such a header
//    is read so when the file holds at least that many sectors after it.
// False for a header that announces more data than the file holds, or more
// than a TR-DOS file can have (65280 bytes).
bool ArchiveDataToCopy(const ArchiveHeader& header, uint32_t bytesAfterHeader, uint16_t& bytes);

}  // namespace transfer
