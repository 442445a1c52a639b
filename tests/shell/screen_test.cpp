// The screen of plovex through the harness: windows, headings, key bar,
// help and the quit question, compared row by row with their colours.
#include <gtest/gtest.h>

#include <string>

#include "support/plovex_run.h"

namespace {

using plovex_test::PlovexRun;
using plovex_test::Runs;

std::string Bytes(std::initializer_list<std::pair<int, char>> runs) {
  std::string out;
  for (const auto& [count, c] : runs) out.append(static_cast<size_t>(count), c);
  return out;
}

std::string Padded(const std::string& text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

// The key bar for one row of labels: a number, its 6-character label and one
// blank column per slot; "10" takes two columns.
std::string KeyBar(const std::string (&labels)[10]) {
  std::string row;
  for (int slot = 1; slot <= 9; ++slot) row += std::to_string(slot) + labels[slot - 1] + " ";
  return row + "10" + labels[9];
}
std::vector<uint8_t> KeyBarColours(uint8_t number, uint8_t label) {
  std::vector<uint8_t> out;
  for (int slot = 1; slot <= 9; ++slot) {
    out.push_back(number);
    out.insert(out.end(), 6, label);
    out.push_back(0x00);
  }
  out.insert(out.end(), 2, number);
  out.insert(out.end(), 6, label);
  return out;
}

const char kSingleTop = '\xDA', kSingleH = '\xC4', kSingleTopRight = '\xBF', kSingleV = '\xB3';
const char kDoubleTop = '\xC9', kDoubleH = '\xCD', kDoubleTopRight = '\xBB', kDoubleV = '\xBA';

TEST(Screen, ThreeWindowsWithFramesTitlesHeadingsAndKeyBar) {
  PlovexRun run;
  run.Start();
  // The TR-DOS panel is active after start-up: double frame, title at the right.
  EXPECT_EQ(run.Row(0), std::string(1, kSingleTop) + " PC DOS " + Bytes({{36, kSingleH}}) +
                            kSingleTopRight + kDoubleTop + Bytes({{24, kDoubleH}}) + " TR DOS " +
                            kDoubleTopRight);
  EXPECT_EQ(run.Attributes(0), Runs({{80, 0x1B}}));
  EXPECT_EQ(run.Row(1), std::string(1, kSingleV) +
                            Padded("    Name           Size      Date      Time", 44) + kSingleV +
                            kDoubleV + Padded("   Name          Size    Start", 32) + kDoubleV);
  EXPECT_EQ(run.Attributes(1),
            Runs({{1, 0x1B}, {43, 0x1E}, {1, 0x1B}, {1, 0x1B}, {1, 0x1B}, {30, 0x1E}, {3, 0x1B}}));
  EXPECT_EQ(run.Row(21), std::string(1, kSingleV) + Bytes({{44, kSingleH}}) + kSingleV + kDoubleV +
                             Bytes({{32, kDoubleH}}) + kDoubleV);
  EXPECT_EQ(run.Text(22, 1, 44), Padded("C:\\", 44));
  EXPECT_EQ(run.Text(22, 47, 32), Padded("Free sec: 2544; Del files: 0", 32));
  EXPECT_EQ(run.Row(23).substr(0, 1), "\xC0");
  EXPECT_EQ(run.Row(23).substr(46, 1), "\xC8");

  const std::string unshifted[10] = {"Help  ", "ChDrv ", "DOS   ", "Reread", "Copy  ",
                                     "Rename", "Squeez", "Delete", "      ", "Quit  "};
  EXPECT_EQ(run.Row(24), KeyBar(unshifted));
  EXPECT_EQ(run.Attributes(24), KeyBarColours(0x07, 0x30));
}

TEST(Screen, KeyBarFollowsTheShiftKeys) {
  PlovexRun run;
  run.Start();
  const std::string blank[10] = {"      ", "      ", "      ", "      ", "      ",
                                 "      ", "      ", "      ", "      ", "      "};
  // One label each in the Shift and Alt rows, none in the Ctrl row.
  std::string shifted[10], alt[10];
  for (int i = 0; i < 10; ++i) shifted[i] = alt[i] = blank[i];
  shifted[4] = "T_Copy";
  alt[4] = "TWCopy";
  struct Case {
    uint8_t flags;
    int row;  // 0 none, 1 Shift, 2 Ctrl, 3 Alt
  } cases[] = {{0x01, 1}, {0x02, 1}, {0x04, 2}, {0x08, 3}, {0x05, 1}, {0x0C, 2}, {0x00, 0}};
  for (const Case& c : cases) {
    run.h().Shift(c.flags);
    run.h().RunUntilIdle();
    const std::string(*labels[])[10] = {nullptr, &shifted, &blank, &alt};
    if (c.row == 0) {
      EXPECT_EQ(run.Text(24, 1, 6), "Help  ");
    } else {
      EXPECT_EQ(run.Row(24), KeyBar(*labels[c.row])) << "flags " << int(c.flags);
    }
  }
}

TEST(Screen, MonochromeScheme) {
  PlovexRun run([](hosted::MachineConfig& c) { c.videoMode = 7; });
  run.Start();
  EXPECT_EQ(run.screen().Mode(), 7);
  EXPECT_EQ(run.Attributes(0), Runs({{80, 0x07}}));
  EXPECT_EQ(run.Attributes(1)[1], 0x0F);  // the heading in white
  EXPECT_EQ(run.Attributes(24), KeyBarColours(0x07, 0x70));
}

TEST(Screen, FortyColumnAndGraphicsModesSwitchToColourText) {
  for (uint8_t mode : {uint8_t{1}, uint8_t{4}, uint8_t{0x13}}) {
    PlovexRun run([mode](hosted::MachineConfig& c) { c.videoMode = mode; });
    run.Start();
    EXPECT_EQ(run.screen().Mode(), 3) << int(mode);
    EXPECT_EQ(run.Attributes(0)[0], 0x1B) << int(mode);
  }
}

TEST(Help, ShowsItsEighteenLinesAndOnlyEscAndF10CloseIt) {
  PlovexRun run;
  run.Start();
  const std::string before[25] = {};
  std::vector<std::string> rows;
  for (int r = 0; r < 25; ++r) rows.push_back(run.Row(r));

  run.h().PressExtended(hosted::scan::F(1));
  EXPECT_EQ(run.Text(2, 10, 60), std::string(1, kDoubleTop) + Bytes({{26, kDoubleH}}) + " Help " +
                                     Bytes({{26, kDoubleH}}) + kDoubleTopRight);
  EXPECT_EQ(run.Text(3, 11, 58), Padded("  F1 - Display this instructions", 58));
  EXPECT_EQ(run.Text(9, 11, 58),
            Padded("  Alt+F5 - Tasword copy (tasword format encode/decode)", 58));
  EXPECT_EQ(run.Text(13, 11, 58), Padded("", 58));
  EXPECT_EQ(run.Text(17, 11, 58),
            Padded(std::string("  \x18\x19") + "/Home/End/PgUp/PgDn - Move cursor bar", 58));
  EXPECT_EQ(run.Text(20, 11, 58), Padded("   any other key - cancel", 58));
  EXPECT_EQ(run.Text(21, 10, 1), "\xC8");
  EXPECT_EQ(run.Attributes(3)[11], 0x07);
  const std::string helpBar[10] = {"      ", "      ", "      ", "      ", "      ",
                                   "      ", "      ", "      ", "      ", "Quit  "};
  EXPECT_EQ(run.Row(24), KeyBar(helpBar));

  // Function keys, Tab, Enter and the cursor keys do nothing here.
  for (int f = 1; f <= 9; ++f) run.h().Extended(hosted::scan::F(f));
  run.h().Key('\t');
  run.h().Key('\r');
  run.h().Extended(hosted::scan::kDown);
  run.h().RunUntilIdle();
  EXPECT_EQ(run.Text(3, 11, 6), "  F1 -");
  EXPECT_FALSE(run.h().Ended());

  for (uint8_t close : {uint8_t{0}, uint8_t{1}}) {
    if (close == 0) {
      run.h().Press(0x1B);
    } else {
      run.h().PressExtended(hosted::scan::F(1));
      run.h().PressExtended(hosted::scan::F(10));
    }
    EXPECT_FALSE(run.h().Ended());
    for (int r = 0; r < 25; ++r) EXPECT_EQ(run.Row(r), rows[static_cast<size_t>(r)]) << "row " << r;
  }
  // Every binding is back: F10 ends the program.
  run.h().PressExtended(hosted::scan::F(10));
  EXPECT_TRUE(run.h().Ended());
  EXPECT_EQ(run.h().ExitCode(), 0);
}

TEST(Quit, EscAsksAndOnlyYesQuits) {
  struct Case {
    uint8_t key;
    uint8_t scan;
    bool quits;
  } cases[] = {{'Y', 0, true},   {'y', 0, true},  {'\r', 0, true}, {'N', 0, false},
               {0x1B, 0, false}, {' ', 0, false}, {0, 0x3B, false}};
  for (const Case& c : cases) {
    PlovexRun run;
    run.Start();
    const std::string row14 = run.Row(14);
    run.h().Press(0x1B);
    EXPECT_EQ(run.Text(12, 32, 17),
              std::string(1, kDoubleTop) + Bytes({{15, kDoubleH}}) + kDoubleTopRight);
    EXPECT_EQ(run.Text(13, 33, 15), "    Plovex     ");
    EXPECT_EQ(run.Text(14, 33, 15), " Quit to DOS?  ");
    EXPECT_EQ(run.Text(15, 33, 15), "     [Y/N]     ");
    EXPECT_EQ(run.Attributes(14)[34], 0x4E);  // the question in yellow on red
    EXPECT_EQ(run.Attributes(13)[37], 0x4F);
    if (c.key == 0) {
      run.h().PressExtended(c.scan);
    } else {
      run.h().Press(c.key);
    }
    EXPECT_EQ(run.h().Ended(), c.quits) << int(c.key);
    if (!c.quits) {
      EXPECT_EQ(run.Row(14), row14);
      // F1's second byte was taken by the box: the next key is a fresh one.
      run.h().PressExtended(hosted::scan::F(10));
      EXPECT_TRUE(run.h().Ended());
    }
  }
}

TEST(Quit, KeysTypedBeforeTheBoxAreDiscarded) {
  PlovexRun run;
  run.Start();
  run.h().Type("\x1By");
  run.h().RunUntilIdle();
  EXPECT_FALSE(run.h().Ended());
  EXPECT_EQ(run.Text(14, 34, 12), "Quit to DOS?");
  run.h().Press('y');
  EXPECT_TRUE(run.h().Ended());
}

}  // namespace
