// The TR-DOS panel through the whole program, from real disk images: which
// catalogue entries it lists, how a line looks, the free-space line, and
// disks it cannot read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/panel_rows.h"

namespace {

using namespace plovex_test;
using trdos_test::TrdImage;

// The TR-DOS panel's entry rows from row 2, the bar on the first line.
void ExpectTrDosRows(PlovexRun& run, const std::vector<std::string>& lines) {
  for (int i = 0; i < 19; ++i) {
    const int row = 2 + i;
    const size_t k = static_cast<size_t>(i);
    EXPECT_EQ(run.Text(row, kTrDosColumn, kTrDosWidth),
              k < lines.size() ? lines[k] : std::string(kTrDosWidth, ' '))
        << "row " << row;
    EXPECT_EQ(
        AttributesAt(run, row, kTrDosColumn, kTrDosWidth),
        std::vector<uint8_t>(kTrDosWidth, i == 0 && !lines.empty() ? kBarColours : kPanelColours))
        << "row " << row;
  }
}
std::string FreeLine(PlovexRun& run) {
  return run.Text(22, kTrDosColumn, kTrDosWidth);
}

// Sets the 8 name bytes of a slot as they stand.
void SetName(TrdImage& image, uint8_t slot, const char (&name)[9]) {
  std::memcpy(image.Entry(slot).head.name, name, 8);
}

struct Case {
  const char* what;
  TrdImage image;
  std::vector<std::string> lines;
  const char* freeLine;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  cases.push_back({"fresh disk", TrdImage(), {}, "Free sec: 2544; Del files: 0"});

  TrdImage deleted;
  deleted.Add("GONE1", 'B', 1, true);
  deleted.Add("GONE2", 'B', 1, true);
  deleted.Add("LIVE1", 'B', 2);
  deleted.Add("GONE3", 'C', 1, true);
  deleted.Add("LIVE2", 'C', 3);
  cases.push_back({"deleted entries",
                   deleted,
                   {TrDosLine("LIVE1", 'B', 505, 0x6002), TrDosLine("LIVE2", 'C', 761, 0x6004)},
                   "Free sec: 2536; Del files: 3"});

  TrdImage odd;
  odd.Add("BIG", 'C', 1);
  odd.Entry(0).head.length.Set(65535);
  odd.Entry(0).head.start.Set(65535);
  odd.Add("NOTYPE", 0, 1);
  odd.Add("CONTROL", '\x0D', 1);
  SetName(odd, 2, "\x1B\x07\x0A\x0D\x08\x09\x02\xFF");  // ESC, BEL, LF, CR, BS, TAB...
  odd.Add("SHORT", 'D', 1);
  SetName(odd, 3, "AB\0CDEFG");  // a zero byte ends the name early
  cases.push_back({"odd entries",
                   odd,
                   {TrDosLine("BIG     ", 'C', 65535, 65535), TrDosLine("NOTYPE  ", 0, 249, 0x6001),
                    TrDosLine("\x1B\x07\x0A\x0D\x08\x09\x02\xFF", '\x0D', 249, 0x6002),
                    TrDosLine("AB", 'D', 249, 0x6003)},
                   "Free sec: 2540; Del files: 0"});
  return cases;
}

TEST(TrDosListing, LinesAndFreeSpaceOfACatalogue) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    PlovexRun run({}, c.image);
    run.Start();
    ExpectTrDosRows(run, c.lines);
    EXPECT_EQ(FreeLine(run), PaddedTo(c.freeLine, kTrDosWidth));
    // Nothing of a name spilled over: the rows below are blank.
    EXPECT_EQ(run.Text(static_cast<int>(2 + c.lines.size()), kTrDosColumn, kTrDosWidth),
              std::string(kTrDosWidth, ' '));
  }
}

TEST(TrDosListing, AllHundredAndTwentyEightEntriesAreListed) {
  TrdImage image;
  for (int k = 0; k < 128; ++k) {
    char name[9];
    std::snprintf(name, sizeof name, "F%03d", k);
    image.Add(name, 'C', 1);
  }
  PlovexRun run({}, image);
  run.Start();
  EXPECT_EQ(FreeLine(run), PaddedTo("Free sec: 2416; Del files: 0", kTrDosWidth));
  run.h().PressExtended(hosted::scan::kEnd);
  EXPECT_EQ(run.Text(20, kTrDosColumn, kTrDosWidth), TrDosLine("F127", 'C', 249, 0x6000 + 127));
  EXPECT_EQ(run.Text(2, kTrDosColumn, kTrDosWidth), TrDosLine("F109", 'C', 249, 0x6000 + 109));
  EXPECT_EQ(AttributesAt(run, 20, kTrDosColumn, kTrDosWidth),
            std::vector<uint8_t>(kTrDosWidth, kBarColours));
}

TEST(TrDosListing, DisksThatCannotBeReadLeaveThePanelEmpty) {
  struct Bad {
    const char* what;
    bool prompt;  // the sector error prompt comes first; answered Fail
    std::function<void(const std::string& path)> make;
  } cases[] = {
      {"not a TR-DOS disk", false,
       [](const std::string& path) {
         TrdImage image;
         image.Add("FILE", 'C', 1);
         image.Info().trdosId = 0;
         image.Save(path);
       }},
      {"unformatted disk", true, [](const std::string&) {}},
      {"empty drive", true, nullptr},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    trdos_test::TempFolder temp;
    const std::string path = temp.Path("b.trd");
    if (c.make) c.make(path);
    TrdImage a;
    a.Add("HELLO", 'B', 1);
    PlovexRun run(
        [&](hosted::MachineConfig& config) {
          config.floppies[1]->imagePath = c.make ? path : std::string();
        },
        a);
    run.Start();
    ExpectTrDosRows(run, {TrDosLine("HELLO", 'B', 249, 0x6000)});

    run.h().PressExtended(hosted::scan::F(2));
    run.h().Press('B');
    if (c.prompt) {
      EXPECT_NE(run.Row(16).find("Abort, Retry, Ignore, Fail?"), std::string::npos);
      run.h().Press('F');
    }
    ExpectTrDosRows(run, {});
    EXPECT_EQ(FreeLine(run), PaddedTo("Free sec: 0; Del files: 0", kTrDosWidth));
    EXPECT_FALSE(run.h().Ended());
  }
}

TEST(TrDosListing, RereadAfterTheImageWasReplacedOrRemovedShowsWhatIsThere) {
  TrdImage first;
  first.Add("FIRST", 'B', 1);
  TrdImage second;
  second.Add("SECOND", 'C', 2);
  PlovexRun run({}, first);
  run.Start();
  ExpectTrDosRows(run, {TrDosLine("FIRST", 'B', 249, 0x6000)});

  second.Save(run.ImagePath());  // as cp does: the same file, rewritten
  run.h().PressExtended(hosted::scan::F(4));
  ExpectTrDosRows(run, {TrDosLine("SECOND", 'C', 505, 0x6000)});

  std::filesystem::remove(run.ImagePath());  // a drive without a disk
  run.h().PressExtended(hosted::scan::F(4));
  EXPECT_NE(run.Row(16).find("Abort, Retry, Ignore, Fail?"), std::string::npos);
  EXPECT_NE(run.Row(15).find("Floppy drive not ready"), std::string::npos) << run.Row(15);
  run.h().Press('F');
  ExpectTrDosRows(run, {});
  EXPECT_FALSE(std::filesystem::exists(run.ImagePath()));  // nothing made it again

  first.Save(run.ImagePath());  // and a disk put in again
  run.h().PressExtended(hosted::scan::F(4));
  ExpectTrDosRows(run, {TrDosLine("FIRST", 'B', 249, 0x6000)});
}

}  // namespace
