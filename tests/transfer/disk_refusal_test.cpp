// Disks other programs made, through the whole program: one whose disk type
// byte TR-DOS never writes (listed and copied from, every write refused),
// and one whose first free sector lies inside a file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "transfer_run.h"

namespace transfer_test {
namespace {

using plovex_test::PaddedTo;
using plovex_test::TrDosLine;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using trdos_test::TrdImage;

// As found on a real disk: type 0 and a label of zero bytes.
TrdImage UnknownType() {
  TrdImage image;
  image.Add("HELLO", 'B', 3);
  image.Add("WORLD", 'C', 2);
  image.Info().diskType = 0;
  std::memset(image.Info().diskLabel, 0, sizeof image.Info().diskLabel);
  return image;
}

TEST(UnknownDiskType, IsListedAndCopiedFromAndEveryWriteIsRefused) {
  TrdImage image = UnknownType();
  PlovexRun run({}, image);
  WriteFileBytes(run.Folder() + "/DATA.BIN", std::vector<uint8_t>(300, 7));
  run.Start();
  EXPECT_EQ(run.Text(2, plovex_test::kTrDosColumn, plovex_test::kTrDosWidth),
            TrDosLine("HELLO", 'B', 761, 0x6000));
  EXPECT_EQ(run.Text(3, plovex_test::kTrDosColumn, plovex_test::kTrDosWidth),
            TrDosLine("WORLD", 'C', 505, 0x6001));
  // The free-space line as the disk stores it.
  EXPECT_EQ(run.Text(22, plovex_test::kTrDosColumn, plovex_test::kTrDosWidth),
            PaddedTo("Free sec: 2539; Del files: 0", plovex_test::kTrDosWidth));

  // Copied from: the PC file holds the file's sectors.
  run.h().Extended(hosted::scan::kDown);
  run.h().PressExtended(CopyKey(Mode::Transparent));
  run.h().Press('\r');
  EXPECT_EQ(ReadFileBytes(run.Folder() + "/WORLDC"), trdos_test::Pattern(2, 2));

  const struct {
    const char* what;
    bool pcPanel;
    uint8_t key;        // the command's key
    std::string typed;  // then these, each when it is asked for
  } writes[] = {
      {"copy to it", true, CopyKey(Mode::Transparent), "\r"},
      {"rename", false, hosted::scan::F(6), "NEW\r"},
      {"delete", false, hosted::scan::F(8), "y"},
      {"squeeze", false, hosted::scan::F(7), "y"},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.what);
    if (w.pcPanel) run.h().Key('\t');
    run.h().PressExtended(w.key);
    for (char c : w.typed) run.h().Press(static_cast<uint8_t>(c));
    ASSERT_TRUE(Shows(run, " Nothing is written to this disk"));
    ASSERT_TRUE(Shows(run, "its disk type 00h is unknown"));
    run.h().Press(' ');
    EXPECT_FALSE(Shows(run, "Nothing is written"));
    EXPECT_EQ(trdos_test::ReadImage(run.ImagePath()), image.Bytes());
    if (w.pcPanel) run.h().Press('\t');
  }
  EXPECT_FALSE(run.h().Ended());
}

// The information sector says the first free sector is 18; the last file
// ends at 25 (as seen on a real disk).
TrdImage FreeSectorInsideAFile() {
  TrdImage image;
  image.Add("FIRST", 'C', 4);       // 16-19
  image.Add("GONE", 'C', 2, true);  // 20-21, deleted
  image.Add("LAST", 'B', 4);        // 22-25
  image.SetFreeFrom(18);
  return image;
}

TEST(FreeSectorInsideAFile, ACopyGoesBehindTheLastEntryAndTheCatalogueSaysSo) {
  TrdImage image = FreeSectorInsideAFile();
  PlovexRun run({}, image);
  const std::vector<uint8_t> data = trdos_test::Pattern(0x55, 3);
  WriteFileBytes(run.Folder() + "/DATA.BIN", data);
  run.Start();
  run.h().Press('\t');
  run.h().PressExtended(CopyKey(Mode::Transparent));
  run.h().Press('\r');
  const std::vector<uint8_t> disk = trdos_test::ReadImage(run.ImagePath());
  // Every old file byte for byte, the new one behind the last entry.
  EXPECT_EQ(trdos_test::Sectors(disk, 16, 10), trdos_test::Sectors(image.Bytes(), 16, 10));
  EXPECT_EQ(NameOf(disk, 3), "DATA.BIN");
  EXPECT_EQ(EntryOf(disk, 3).FirstLogicalSector(), 26);
  EXPECT_EQ(FileData(disk, 3), data);
  EXPECT_EQ(InfoOf(disk).FirstFreeLogicalSector(), 29);
  EXPECT_EQ(InfoOf(disk).freeSectors.Get(), 2560 - 29);
}

TEST(FreeSectorInsideAFile, TheSqueezeRebuildsTheFigures) {
  TrdImage image = FreeSectorInsideAFile();
  PlovexRun run({}, image);
  run.Start();
  run.h().PressExtended(hosted::scan::F(7));
  run.h().Press('y');
  const std::vector<uint8_t> disk = trdos_test::ReadImage(run.ImagePath());
  EXPECT_EQ(EntryOf(disk, 1).FirstLogicalSector(), 20);  // LAST moved down over GONE
  EXPECT_EQ(trdos_test::Sectors(disk, 20, 4), trdos_test::Sectors(image.Bytes(), 22, 4));
  EXPECT_EQ(InfoOf(disk).FirstFreeLogicalSector(), 24);
  EXPECT_EQ(InfoOf(disk).freeSectors.Get(), 2560 - 24);
}

}  // namespace
}  // namespace transfer_test
