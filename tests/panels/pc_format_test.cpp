#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "panels/current_path.h"
#include "panels/pc_listing.h"

namespace panels {
namespace {

uint16_t DosDate(int year, int month, int day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}

TEST(PcListingFormat, DatesTimesAndSizes) {
  struct DateCase {
    uint16_t date;
    const char* text;
  } dates[] = {{DosDate(1992, 3, 5), " 5.03.92"},
               {DosDate(2000, 1, 1), " 1.01.00"},
               {DosDate(2026, 12, 31), "31.12.26"},
               {DosDate(2107, 11, 30), "30.11.07"}};
  for (const DateCase& c : dates) {
    char text[9];
    FormatDate(c.date, text);
    EXPECT_STREQ(text, c.text);
  }
  char time[7];
  FormatTime(static_cast<uint16_t>((9 << 11) | (5 << 5) | 17), time);
  EXPECT_STREQ(time, " 09:05");
  FormatTime(static_cast<uint16_t>((23 << 11) | (59 << 5)), time);
  EXPECT_STREQ(time, " 23:59");

  struct SizeCase {
    uint32_t size;
    const char* text;
  } sizes[] = {{0, "        0"},
               {999999999u, "999999999"},
               {1000000000u, "  976563K"},
               {4294967295u, " 4194304K"}};
  for (const SizeCase& c : sizes) {
    char text[10];
    FormatSize(c.size, text);
    EXPECT_STREQ(text, c.text) << c.size;
  }
}

TEST(PcListingFormat, AbbreviatePathKeepsBothEnds) {
  char path[67];
  std::strcpy(path, "C:\\SHORT");
  AbbreviatePath(path, 44);
  EXPECT_STREQ(path, "C:\\SHORT");

  const std::string exact(44, 'x');
  std::strcpy(path, exact.c_str());
  AbbreviatePath(path, 44);
  EXPECT_EQ(std::string(path), exact);

  const std::string longPath = "C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\0123456789\\LAST.DIR";
  std::strcpy(path, longPath.c_str());
  AbbreviatePath(path, 44);
  EXPECT_EQ(std::string(path),
            longPath.substr(0, 21) + ".." + longPath.substr(longPath.size() - 21));
  EXPECT_EQ(std::strlen(path), 44u);
}

PcEntry Entry(const char* name, bool directory) {
  PcEntry e{};
  e.attribute = directory ? 0x10 : 0x20;
  std::strcpy(e.name, name);
  return e;
}

TEST(PcListingFormat, DirectoriesFirstThenByteOrder) {
  EXPECT_TRUE(EntryLess(Entry("ZZZ", true), Entry("AAA", false)));
  EXPECT_FALSE(EntryLess(Entry("AAA", false), Entry("ZZZ", true)));
  EXPECT_TRUE(EntryLess(Entry("..", true), Entry("A", true)));
  EXPECT_TRUE(EntryLess(Entry("!X", true), Entry("..", true)));     // '!' sorts before '.'
  EXPECT_TRUE(EntryLess(Entry("AB", false), Entry("ABC", false)));  // a beginning is less
  EXPECT_TRUE(EntryLess(Entry("Z", false), Entry("\x80", false)));  // unsigned bytes
  EXPECT_FALSE(EntryLess(Entry("SAME", false), Entry("SAME", false)));
}

}  // namespace
}  // namespace panels
