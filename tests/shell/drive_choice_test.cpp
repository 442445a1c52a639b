// The drive windows of F2 and of start-up: what they list, the slide-in
// with its chirp, and which keys choose.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/hosted/pc/speaker.h"
#include "support/panel_rows.h"

namespace {

using namespace plovex_test;

// One inner row of a drive window: the frame at both ends.
std::string WindowRow(const std::string& inside, int width) {
  return '\xBA' + PaddedTo(inside, static_cast<size_t>(width)) + "\xBA";
}

TEST(DriveChoice, StartUpWindowSlidesInWithTenRisingTones) {
  PlovexRun run;
  run.Start(false);
  // Columns 30 to 50, rows 10 to 15 for two drives.
  EXPECT_EQ(run.Text(10, 30, 21), '\xC9' + std::string(19, '\xCD') + "\xBB");
  EXPECT_EQ(run.Text(11, 30, 21), WindowRow("Choose TR-DOS drive", 19));
  EXPECT_EQ(run.Text(12, 30, 21), WindowRow("", 19));
  EXPECT_EQ(run.Text(13, 30, 21), WindowRow(" A   3.5in. 1.44M", 19));
  EXPECT_EQ(run.Text(14, 30, 21), WindowRow(" B   3.5in. 1.44M", 19));
  EXPECT_EQ(run.Text(15, 30, 21), '\xC8' + std::string(19, '\xCD') + "\xBC");
  EXPECT_EQ(AttributesAt(run, 13, 30, 21),
            Runs({{2, kDialogColours}, {1, kDialogHighlight}, {18, kDialogColours}}));
  EXPECT_EQ(run.Text(11, 51, 20), std::string(20, ' '));  // nothing left where it opened

  const std::vector<hosted::Tone>& tones = run.machine().Sound().Tones();
  const uint32_t expected[] = {200, 250, 312, 390, 487, 608, 760, 950, 1187, 1483};
  ASSERT_EQ(tones.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // The divisor of the timer rounds the frequency a little.
    EXPECT_NEAR(tones[i].frequencyHz, expected[i], 1.0);
    EXPECT_GE(tones[i].duration, 15 * hosted::kMilli);
    EXPECT_LT(tones[i].duration, 16 * hosted::kMilli);
    // Each tone is followed by one silent step of 15 ms.
    if (i > 0) {
      EXPECT_GE(tones[i].start - tones[i - 1].start, 30 * hosted::kMilli);
      EXPECT_LT(tones[i].start - tones[i - 1].start, 32 * hosted::kMilli);
    }
  }
  EXPECT_FALSE(run.machine().Sound().Sounding());

  // F2 later opens the window in place, over the TR-DOS panel, without a sound.
  run.h().Press('A');
  run.h().PressExtended(hosted::scan::F(2));
  EXPECT_EQ(run.Text(11, 50, 21), WindowRow("Choose TR-DOS drive", 19));
  EXPECT_EQ(run.machine().Sound().Tones().size(), 10u);
}

TEST(DriveChoice, ListsEveryFloppyDriveWithItsKind) {
  using hosted::FloppyType;
  struct Case {
    uint8_t model;
    std::vector<FloppyType> drives;
    std::vector<std::string> lines;
  } cases[] = {
      {0xFC, {FloppyType::k1440K, FloppyType{0}}, {" A   3.5in. 1.44M", " BUnknown drive"}},
      {0xFC,
       {FloppyType::k360K, FloppyType::k1200K, FloppyType::k720K, FloppyType::k1440K},
       {" A   5.25in. 360K", " B   5.25in. 1.2M", " C   3.5in. 720K", " D   3.5in. 1.44M"}},
      {0xFC, {FloppyType::k1200K}, {" A   5.25in. 1.2M"}},
      // PC and XT have no drive-type query: every drive counts as 360K.
      {0xFE, {FloppyType::k1440K, FloppyType::k1200K}, {" A   5.25in. 360K", " B   5.25in. 360K"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.size());
    PlovexRun run([&](hosted::MachineConfig& config) {
      config.machineModel = c.model;
      const std::string image = config.floppies[0]->imagePath;
      for (size_t d = 0; d < 4; ++d) {
        config.floppies[d].reset();
        if (d < c.drives.size()) {
          config.floppies[d] = hosted::FloppyDriveConfig{c.drives[d], d == 0 ? image : ""};
        }
      }
    });
    run.Start(false);
    const int last = 12 + static_cast<int>(c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(run.Text(13 + static_cast<int>(i), 30, 21), WindowRow(c.lines[i], 19));
    }
    EXPECT_EQ(run.Text(last + 1, 30, 1), "\xC8");  // the bottom frame on row 13 + n
  }
}

TEST(DriveChoice, UnknownDriveCanStillBeChosen) {
  PlovexRun run(
      [](hosted::MachineConfig& config) { config.floppies[1]->type = hosted::FloppyType{0}; });
  run.Start(false);
  run.h().Press('B');
  // Not registered for TR-DOS: an empty panel, no prompt.
  EXPECT_EQ(run.Text(22, kTrDosColumn, kTrDosWidth),
            PaddedTo("Free sec: 0; Del files: 0", kTrDosWidth));
  EXPECT_EQ(run.Row(11).find("Choose"), std::string::npos);
}

TEST(DriveChoice, OnlyTheDriveLettersAndEscAnswer) {
  trdos_test::TrdImage image;
  image.Add("HELLO", 'B', 1);
  PlovexRun run({}, image);
  run.h().Type("B");  // typed ahead: dropped when the window opens
  run.Start(false);
  const std::string waiting = run.Row(11);
  ASSERT_NE(waiting.find("Choose TR-DOS drive"), std::string::npos);

  run.h().Type("C19!");
  run.h().Extended(hosted::scan::F(1));
  run.h().Extended(hosted::scan::kDown);
  run.h().Key('\r');
  run.h().RunUntilIdle();
  EXPECT_EQ(run.Row(11), waiting);
  EXPECT_EQ(run.Row(2).substr(kTrDosColumn, 5), "     ");

  run.h().Press('a');  // lower case picks A
  EXPECT_EQ(run.Text(2, kTrDosColumn, kTrDosWidth), TrDosLine("HELLO", 'B', 249, 0x6000));
  EXPECT_EQ(run.Row(11).find("Choose"), std::string::npos);
}

TEST(DriveChoice, EscAtStartUpLeavesTheTrDosPanelEmpty) {
  PlovexRun run;
  run.Start(false);
  run.h().Press(0x1B);
  EXPECT_FALSE(run.h().Ended());
  for (int row = 2; row <= 22; ++row) {
    if (row == 21) continue;
    EXPECT_EQ(run.Text(row, kTrDosColumn, kTrDosWidth), std::string(kTrDosWidth, ' ')) << row;
    EXPECT_EQ(AttributesAt(run, row, kTrDosColumn, kTrDosWidth),
              std::vector<uint8_t>(kTrDosWidth, kPanelColours))
        << row;
  }
  // The program runs on: F2 then A lists the disk.
  run.h().PressExtended(hosted::scan::F(2));
  run.h().Press('A');
  EXPECT_EQ(run.Text(22, kTrDosColumn, kTrDosWidth),
            PaddedTo("Free sec: 2544; Del files: 0", kTrDosWidth));
}

TEST(DriveChoice, NoFloppyDriveOpensNothing) {
  PlovexRun run([](hosted::MachineConfig& config) {
    for (auto& f : config.floppies) f.reset();
  });
  run.Start(false);  // no window waits: the program is in its main loop
  EXPECT_TRUE(run.machine().Sound().Tones().empty());
  const ScreenShot before = Shot(run);
  EXPECT_EQ(run.Row(11).find("Choose"), std::string::npos);
  run.h().PressExtended(hosted::scan::F(2));
  EXPECT_TRUE(Shot(run) == before);
  run.h().PressExtended(hosted::scan::F(10));
  EXPECT_TRUE(run.h().Ended());
}

TEST(DriveChoice, PcDosWindowShowsTheLettersDosAllows) {
  trdos_test::TempFolder temp;
  const std::string d = temp.Path("d");
  std::filesystem::create_directories(d);
  std::ofstream(d + "/ON_D.TXT") << "d";
  PlovexRun run([&](hosted::MachineConfig& config) {
    config.lastDrive = 'H';
    config.dosDrives['D'] = d;
  });
  run.Start();
  run.h().Press('\t');
  const ScreenShot before = Shot(run);
  run.h().PressExtended(hosted::scan::F(2));
  EXPECT_EQ(run.Text(10, 10, 21), '\xC9' + std::string(19, '\xCD') + "\xBB");
  EXPECT_EQ(run.Text(11, 10, 21), WindowRow("Choose PC-DOS drive", 19));
  EXPECT_EQ(run.Text(12, 10, 21), WindowRow("      A - H", 19));
  EXPECT_EQ(run.Text(13, 10, 21), '\xC8' + std::string(19, '\xCD') + "\xBC");
  EXPECT_EQ(AttributesAt(run, 12, 10, 21), std::vector<uint8_t>(21, kDialogColours));

  run.h().Press('I');  // beyond the last letter: the window waits on
  EXPECT_EQ(run.Text(11, 10, 21), WindowRow("Choose PC-DOS drive", 19));
  run.h().Press('e');  // allowed, but not mapped: nothing changes
  EXPECT_TRUE(Shot(run) == before);

  run.h().PressExtended(hosted::scan::F(2));
  run.h().Press('d');
  EXPECT_EQ(run.Text(22, kPcColumn, kPcWidth), PaddedTo("D:\\", kPcWidth));
  EXPECT_EQ(run.Text(2, kPcColumn, 13), "ON_D      TXT");

  run.h().PressExtended(hosted::scan::F(2));
  run.h().Press(0x1B);
  EXPECT_EQ(run.Text(22, kPcColumn, kPcWidth), PaddedTo("D:\\", kPcWidth));
}

}  // namespace
