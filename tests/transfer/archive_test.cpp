#include "transfer/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace transfer {
namespace {

// HELLO, type B, start 10, length 100, one sector.
constexpr uint8_t kHelloCatalogue[13] = {'H', 'E', 'L', 'L', 'O', ' ', ' ',
                                         ' ', 'B', 10,  0,   100, 0};

ArchiveHeader HelloHeader() {
  ArchiveHeader h;
  BuildArchiveHeader(h, kHelloCatalogue, 256);
  return h;
}

const uint8_t* Bytes(const ArchiveHeader& h) {
  return reinterpret_cast<const uint8_t*>(&h);
}

TEST(ArchiveHeader, HelloExampleStoresItsChecksumLowByteFirst) {
  const ArchiveHeader h = HelloHeader();
  constexpr uint8_t kExpected[17] = {0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x20, 0x20, 0x20, 0x42,
                                     0x0A, 0x00, 0x64, 0x00, 0x00, 0x01, 0xEE, 0x87};
  EXPECT_EQ(std::memcmp(Bytes(h), kExpected, 17), 0);
  EXPECT_EQ(ArchiveChecksum(kExpected, 15), 0x87EE);
  EXPECT_EQ(ArchiveStart(h), 10);
  EXPECT_EQ(ArchiveLength(h), 100);
  EXPECT_EQ(ArchiveDataSize(h), 256);
}

TEST(ArchiveChecksum, IsGeneralAndWrapsInSixteenBits) {
  EXPECT_EQ(ArchiveChecksum(nullptr, 0), 0);
  const uint8_t one[1] = {1};
  EXPECT_EQ(ArchiveChecksum(one, 1), 257);
  // 300 bytes of 0xFF: 257 * 255 * 300 + (0 + ... + 299), modulo 65536.
  uint8_t many[300];
  std::memset(many, 0xFF, sizeof many);
  const uint32_t expected = (257u * 255u * 300u + 299u * 300u / 2u) % 65536u;
  EXPECT_EQ(ArchiveChecksum(many, 300), expected);
  // The index is added even for zero bytes.
  const uint8_t zeros[4] = {};
  EXPECT_EQ(ArchiveChecksum(zeros, 4), 6);
}

TEST(IsArchiveHeader, AcceptsOnlySeventeenBytesWithTheirChecksum) {
  const ArchiveHeader good = HelloHeader();
  EXPECT_TRUE(IsArchiveHeader(good, 17));
  EXPECT_FALSE(IsArchiveHeader(good, 16));  // a 16-byte file
  EXPECT_FALSE(IsArchiveHeader(good, 15));
  EXPECT_FALSE(IsArchiveHeader(good, 0));

  for (int i = 0; i < 17; ++i) {
    ArchiveHeader bad = good;
    reinterpret_cast<uint8_t*>(&bad)[i] ^= 0x01;
    EXPECT_FALSE(IsArchiveHeader(bad, 17)) << "byte " << i << " changed";
  }
}

TEST(IsArchiveHeader, LooksAtNothingButTheChecksum) {
  // Empty file, length beyond the data, odd data size, a name and a type no
  // TR-DOS disk would hold, and a data size no catalogue can count: all
  // accepted once the checksum is right.
  struct Case {
    const char* what;
    uint8_t catalogue[13];
    uint16_t dataSize;
  };
  const Case cases[] = {
      {"no data", {'E', 'M', 'P', 'T', 'Y', ' ', ' ', ' ', 'C', 0, 0x80, 0, 0}, 0},
      {"length above data", {'B', 'I', 'G', ' ', ' ', ' ', ' ', ' ', 'C', 0, 0, 0xFF, 0xFF}, 256},
      {"odd size", {'O', 'D', 'D', ' ', ' ', ' ', ' ', ' ', 'B', 1, 2, 3, 4}, 300},
      {"odd bytes", {0, 1, 2, 0xFF, '\\', '/', '.', ' ', 0, 0, 0, 0, 0}, 512},
      {"above 255 sectors", {'H', 'U', 'G', 'E', ' ', ' ', ' ', ' ', 'C', 0, 0, 0, 0}, 0xFFFF},
  };
  for (const Case& c : cases) {
    ArchiveHeader h;
    BuildArchiveHeader(h, c.catalogue, c.dataSize);
    EXPECT_TRUE(IsArchiveHeader(h, 17)) << c.what;
    EXPECT_EQ(ArchiveDataSize(h), c.dataSize) << c.what;
  }
}

TEST(ArchiveDataToCopy, LayoutsOfOtherProgramsAndTheLimits) {
  struct Case {
    uint8_t byte13;
    uint8_t byte14;
    uint32_t after;  // bytes the file holds after the header
    bool accepted;
    uint16_t bytes;
  } cases[] = {
      {0, 2, 512, true, 512},   // as this program writes it
      {0, 2, 9000, true, 512},  // more behind it is not copied
      {0, 2, 257, true, 257},   // short by 255: the last sector is filled
      {0, 2, 256, false, 0},    // short by a whole sector
      {0, 0, 0, true, 0},       // no data
      {3, 0, 768, true, 768},   // three sectors counted in byte 13
      {3, 0, 767, true, 3},     // too short for that: three bytes, as it says
      {0xFF, 0, 65280, true, 65280},
      {0, 0xFF, 65280, true, 65280},
      {1, 0xFF, 70000, false, 0},  // more than 255 sectors
  };
  for (const Case& c : cases) {
    ArchiveHeader h = HelloHeader();
    h.dataSizeLow = c.byte13;
    h.dataSizeHigh = c.byte14;
    uint16_t bytes = 0;
    EXPECT_EQ(ArchiveDataToCopy(h, c.after, bytes), c.accepted)
        << int(c.byte13) << " " << int(c.byte14) << " " << c.after;
    if (c.accepted) {
      EXPECT_EQ(bytes, c.bytes) << int(c.byte13) << " " << int(c.byte14);
    }
  }
}

}  // namespace
}  // namespace transfer
