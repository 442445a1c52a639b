// The default names of the copies to PC-DOS, the display path and the
// temporary names.
#include "transfer/pc_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace transfer {
namespace {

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
      {"C:\\", "AB\0CDEFG", 'B', "C:\\AB.$B"},           // the text ends at a zero byte
      {"C:\\", "A B     ", 'B', "C:\\A_B.$B"},           // only trailing blanks go
      {"C:\\", "\x80\xE0\xF0     ", 'B', "C:\\___.$B"},  // DOS refuses bytes from 80h on
      {"C:\\", "        ", 'B', "C:\\_.$B"},             // a name of blanks only
      {"", "HELLO   ", 'B', "HELLO.$B"},                 // no path: the current directory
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
  EXPECT_EQ(Name("", "HELLO   ", 'C', false), "HELLOC");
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

TEST(DefaultNames, RulesLookAtTheNameAsTheCutLeftIt) {
  // Folders of 61, 62, 63, 64 and 66 characters (drive, colon and backslash
  // included) under a 65-character field.
  const auto folder = [](size_t length) { return "C:\\" + std::string(length - 3, 'D'); };
  struct Case {
    size_t folder;
    const char* name8;
    char type;
    bool archive;
    std::string expected;
  };
  const Case cases[] = {
      {61, "CONTENTS", 'C', true, folder(61) + "\\CO_"},   // cut to a device name
      {61, "CONTENTS", 'C', false, folder(61) + "\\CO_"},  // the same without the dot
      {60, "CON     ", 'C', true, folder(60) + "\\CON_"},  // the "_" takes the dot's place
      {62, "COM1ABCD", 'C', true, folder(62) + "\\CO"},    // not a device once cut
      {63, "HELLO   ", 'C', true, folder(63) + "\\H"},
      // No character of the name would follow the folder: the name alone,
      // which names a file of the current directory, never the folder or a
      // sibling of it.
      {64, "HELLO   ", 'C', true, "HELLO.$C"},
      {66, "HELLO   ", 'C', true, "HELLO.$C"},
      {66, "CON     ", 'C', false, "CONC"},
      {66, "CO      ", 'N', false, "CON_"},
  };
  for (const Case& c : cases) {
    const std::string path = folder(c.folder);
    EXPECT_EQ(Name(path.c_str(), c.name8, c.type, c.archive), c.expected)
        << c.folder << " " << c.name8;
  }
}

TEST(FolderPartLength, UpToTheLastBackslashSlashOrDriveColon) {
  const struct {
    const char* path;
    uint16_t expected;
  } cases[] = {{"C:\\WORK\\A.B", 8}, {"A.B", 0},    {"D:A.B", 2},
               {"..\\X", 3},         {"C:/W/X", 5}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(FolderPartLength(c.path), c.expected) << c.path;
}

}  // namespace
}  // namespace transfer
