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

}  // namespace
}  // namespace transfer
