#include "transfer/archive.h"

namespace transfer {

uint16_t ArchiveChecksum(const uint8_t* bytes, uint16_t count) {
  uint16_t sum = 0;
  for (uint16_t i = 0; i < count; ++i) {
    sum = static_cast<uint16_t>(sum + 257u * bytes[i] + i);
  }
  return sum;
}

bool IsArchiveHeader(const ArchiveHeader& header, uint16_t bytesRead) {
  if (bytesRead != kArchiveHeaderSize) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
  return ArchiveChecksum(bytes, kArchiveChecksummed) == ArchiveStoredChecksum(header);
}

void BuildArchiveHeader(ArchiveHeader& header, const uint8_t catalogueBytes[13],
                        uint16_t dataSize) {
  auto* bytes = reinterpret_cast<uint8_t*>(&header);
  for (uint16_t i = 0; i < kArchiveCatalogueBytes; ++i) bytes[i] = catalogueBytes[i];
  header.dataSizeLow = static_cast<uint8_t>(dataSize & 0xFF);
  header.dataSizeHigh = static_cast<uint8_t>(dataSize >> 8);
  const uint16_t sum = ArchiveChecksum(bytes, kArchiveChecksummed);
  header.checksumLow = static_cast<uint8_t>(sum & 0xFF);
  header.checksumHigh = static_cast<uint8_t>(sum >> 8);
}

bool ArchiveDataToCopy(const ArchiveHeader& header, uint32_t bytesAfterHeader, uint16_t& bytes) {
  constexpr uint32_t kSector = 256;
  const uint32_t sectorsInByte13 = header.dataSizeLow * kSector;
  if (header.dataSizeHigh == 0 && header.dataSizeLow != 0 && bytesAfterHeader >= sectorsInByte13) {
    bytes = static_cast<uint16_t>(sectorsInByte13);
    return true;
  }
  const uint16_t announced = ArchiveDataSize(header);
  if (announced > kArchiveMaxDataSize) return false;
  if (bytesAfterHeader >= announced) {
    bytes = announced;
    return true;
  }
  if (announced - bytesAfterHeader < kSector) {
    bytes = static_cast<uint16_t>(bytesAfterHeader);
    return true;
  }
  return false;
}

}  // namespace transfer
