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

std::string Name(const char* path, const char* name8, char type, bool archive = true,
                 uint16_t capacity = 65) {
  char result[80];
  std::memset(result, 'X', sizeof result);
  if (archive) {
    ArchiveFileName(path, name8, type, result, capacity);
  } else {
    PlainFileName(path, name8, type, result, capacity);
  }
  uint16_t n = 0;
  while (n < capacity && result[n] != 0) ++n;
  return std::string(result, n);
}

TEST(ArchiveFileName, PathBackslashTrimmedNameAndType) {
  struct Case {
    const char* path;
    const char* name8;
    char type;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\WORK", "HELLO   ", 'B', "C:\\WORK\\HELLO.$B"},
      {"C:\\", "HELLO   ", 'B', "C:\\HELLO.$B"},
      {"A:\\GAMES\\ZX", "elite   ", 'C', "A:\\GAMES\\ZX\\elite.$C"},
      {"C:\\", "ABCDEFGH", 'D', "C:\\ABCDEFGH.$D"},
      {"C:\\", "AB\0CDEFG", 'B', "C:\\AB.$B"},                    // the text ends at a zero byte
      {"C:\\", "A B     ", 'B', "C:\\A_B.$B"},                    // only trailing blanks go
      {"C:\\", "\x80\xE0\xF0     ", 'B', "C:\\\x80\xE0\xF0.$B"},  // high bytes are fine
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name(c.path, c.name8, c.type), c.expected) << c.expected;
  }
}

TEST(ArchiveFileName, NameFromTheDiskCannotLeaveTheFolder) {
  struct Case {
    const char* name8;
    char type;
    const char* expected;
  };
  const Case cases[] = {
      {"..\\..\\AU", 'B', "C:\\W\\______AU.$B"},
      {"../X    ", 'B', "C:\\W\\___X.$B"},
      {"C:AB    ", 'B', "C:\\W\\C_AB.$B"},
      {"\x01\x1F\x7F"
       "A    ",
       'B', "C:\\W\\___A.$B"},
      {"\"*+,;<=>", 'B', "C:\\W\\________.$B"},
      {"?[]|    ", 'B', "C:\\W\\____.$B"},
      {"GOOD    ", '\\', "C:\\W\\GOOD.$_"},  // the type letter too
      {"GOOD    ", 0, "C:\\W\\GOOD.$_"},
      {"GOOD    ", ' ', "C:\\W\\GOOD.$_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name("C:\\W", c.name8, c.type), c.expected) << c.expected;
  }
}

TEST(ArchiveFileName, DeviceNamesGetAnUnderscore) {
  struct Case {
    const char* name8;
    const char* expected;
  };
  const Case cases[] = {
      {"CON     ", "C:\\CON_.$B"},    {"con     ", "C:\\con_.$B"},  {"PRN     ", "C:\\PRN_.$B"},
      {"Aux     ", "C:\\Aux_.$B"},    {"NUL     ", "C:\\NUL_.$B"},  {"CLOCK$  ", "C:\\CLOCK$_.$B"},
      {"COM1    ", "C:\\COM1_.$B"},   {"com9    ", "C:\\com9_.$B"}, {"LPT3    ", "C:\\LPT3_.$B"},
      {"CON.TXT ", "C:\\CON_TXT.$B"},  // dot made safe
      {"COM0    ", "C:\\COM0.$B"},    {"COM10   ", "C:\\COM10.$B"}, {"CONS    ", "C:\\CONS.$B"},
      {"LPT     ", "C:\\LPT.$B"},     {"CO      ", "C:\\CO.$B"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Name("C:\\", c.name8, 'B'), c.expected) << c.expected;
  }
}

TEST(PlainFileName, TypeFollowsTheNameAndCountsForDevices) {
  EXPECT_EQ(Name("C:\\WORK", "HELLO   ", 'C', false), "C:\\WORK\\HELLOC");
  EXPECT_EQ(Name("C:\\", "HELLO   ", 'C', false), "C:\\HELLOC");
  EXPECT_EQ(Name("C:\\", "CO      ", 'N', false), "C:\\CON_");
  EXPECT_EQ(Name("C:\\", "COM     ", '3', false), "C:\\COM3_");
  EXPECT_EQ(Name("C:\\", "A/B     ", '.', false), "C:\\A_B_");
}

TEST(ArchiveFileName, CutAtTheCapacity) {
  // 59 characters of path: the name is cut at 65 with no zero byte.
  const std::string path = "C:\\" + std::string(56, 'D');
  char result[65];
  ArchiveFileName(path.c_str(), "HELLO   ", 'B', result, 65);
  EXPECT_EQ(std::string(result, 65), path + "\\HELLO");
  // One short of full: zero-terminated.
  char shorter[70];
  ArchiveFileName("C:\\", "HELLO   ", 'B', shorter, 11);
  EXPECT_EQ(std::string(shorter, 11), "C:\\HELLO.$B");
  ArchiveFileName("C:\\", "HELLO   ", 'B', shorter, 12);
  EXPECT_STREQ(shorter, "C:\\HELLO.$B");
}

}  // namespace
}  // namespace transfer
