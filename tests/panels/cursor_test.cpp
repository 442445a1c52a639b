// The cursor bar and the scrolling of the entry rows, in the TR-DOS panel of
// a disk with many files.
//
// To tell a scroll from a redraw, a test puts a marker straight into the
// video memory, in the last inner column of an entry row (always blank).
// A BIOS scroll carries it along; drawing the row again wipes it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "support/panel_rows.h"

namespace {

using namespace plovex_test;

constexpr int kMarkerColumn = kTrDosColumn + kTrDosWidth - 1;

std::string FileName(uint16_t k) {
  char name[9];
  std::snprintf(name, sizeof name, "F%03u", static_cast<unsigned>(k));
  return name;
}

trdos_test::TrdImage ManyFiles(uint16_t count) {
  trdos_test::TrdImage image;
  for (uint16_t k = 0; k < count; ++k) image.Add(FileName(k).c_str(), 'C', 1);
  return image;
}

// What the image of ManyFiles shows for entry k.
std::string FileLine(uint16_t k) {
  return TrDosLine(FileName(k), 'C', 249, static_cast<uint16_t>(0x6000 + k));
}

// The 19 entry rows show entries top to top + 18, the bar on the cursor.
void ExpectList(PlovexRun& run, uint16_t count, uint16_t top, uint16_t cursor) {
  for (int i = 0; i < 19; ++i) {
    const int row = 2 + i;
    const auto k = static_cast<uint16_t>(top + i);
    const std::string line = k < count ? FileLine(k) : std::string(kTrDosWidth, ' ');
    // The marker column is left to the marker checks.
    EXPECT_EQ(run.Text(row, kTrDosColumn, kTrDosWidth - 1), line.substr(0, kTrDosWidth - 1))
        << "row " << row;
    const uint8_t colours = (k == cursor && k < count) ? kBarColours : kPanelColours;
    EXPECT_EQ(AttributesAt(run, row, kTrDosColumn, kTrDosWidth),
              std::vector<uint8_t>(kTrDosWidth, colours))
        << "row " << row;
  }
}

void Mark(PlovexRun& run, int row) {
  run.screen().Video().Set(kMarkerColumn, row, platform::Cell{'#', kPanelColours});
}
std::set<int> MarkedRows(PlovexRun& run) {
  std::set<int> rows;
  for (int row = 2; row <= 20; ++row) {
    if (run.screen().CharAt(kMarkerColumn, row) == '#') rows.insert(row);
  }
  return rows;
}

void Press(PlovexRun& run, uint8_t scan, int times = 1) {
  for (int i = 0; i < times; ++i) run.h().Extended(scan);
  run.h().RunUntilIdle();
}

TEST(Cursor, PageDownMovesToTheBottomRowThenRedrawsAWholePage) {
  PlovexRun run({}, ManyFiles(100));
  run.Start();
  ExpectList(run, 100, 0, 0);

  Mark(run, 10);
  Press(run, hosted::scan::kPgDn);
  ExpectList(run, 100, 0, 18);
  EXPECT_EQ(MarkedRows(run), std::set<int>{10});  // neither scrolled nor drawn again

  for (int row = 2; row <= 20; ++row) Mark(run, row);
  Press(run, hosted::scan::kPgDn);
  ExpectList(run, 100, 18, 36);
  EXPECT_EQ(MarkedRows(run), std::set<int>{});  // all 19 rows drawn again

  Press(run, hosted::scan::kPgUp);
  ExpectList(run, 100, 18, 18);
  Press(run, hosted::scan::kPgUp);
  ExpectList(run, 100, 0, 0);
}

TEST(Cursor, DownOnTheBottomRowAndUpOnTheTopRowScrollByOneLine) {
  PlovexRun run({}, ManyFiles(100));
  run.Start();
  Press(run, hosted::scan::kDown, 18);
  ExpectList(run, 100, 0, 18);

  Mark(run, 10);
  Press(run, hosted::scan::kDown);
  ExpectList(run, 100, 1, 19);
  // The rows moved up by one; only the new bottom row was drawn.
  EXPECT_EQ(MarkedRows(run), std::set<int>{9});

  Press(run, hosted::scan::kUp, 18);
  ExpectList(run, 100, 1, 1);
  EXPECT_EQ(MarkedRows(run), std::set<int>{9});

  Mark(run, 20);
  Press(run, hosted::scan::kUp);
  ExpectList(run, 100, 0, 0);
  // The rows moved down by one: the bottom marker fell off, only the new top row was drawn.
  EXPECT_EQ(MarkedRows(run), std::set<int>{10});
}

TEST(Cursor, EndOnShortAndLongListsAndHomeBack) {
  struct Case {
    uint16_t count;
    uint16_t top;         // after End; the cursor is on the last entry
    std::set<int> marks;  // a marker put on row 10 before End
  } cases[] = {
      {5, 0, {10}},  // the bar moves, nothing scrolls
      {19, 0, {10}},
      {20, 1, {9}},   // one line scrolled
      {100, 81, {}},  // a whole new page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PlovexRun run({}, ManyFiles(c.count));
    run.Start();
    Mark(run, 10);
    Press(run, hosted::scan::kEnd);
    ExpectList(run, c.count, c.top, static_cast<uint16_t>(c.count - 1));
    EXPECT_EQ(MarkedRows(run), c.marks);
    Press(run, hosted::scan::kEnd);  // already there
    ExpectList(run, c.count, c.top, static_cast<uint16_t>(c.count - 1));
    Press(run, hosted::scan::kHome);
    ExpectList(run, c.count, 0, 0);
  }
}

TEST(Cursor, OneEntryOrNoneKeepsEveryCursorKeyInert) {
  for (uint16_t count : {uint16_t{0}, uint16_t{1}}) {
    SCOPED_TRACE(count);
    PlovexRun run({}, ManyFiles(count));
    run.Start();
    ExpectList(run, count, 0, 0);  // with no entry there is no bar
    const ScreenShot before = Shot(run);
    for (uint8_t scan : {hosted::scan::kUp, hosted::scan::kDown, hosted::scan::kPgUp,
                         hosted::scan::kPgDn, hosted::scan::kHome, hosted::scan::kEnd}) {
      Press(run, scan);
      EXPECT_TRUE(Shot(run) == before) << "scan " << int{scan};
    }
    run.h().Press('\r');
    EXPECT_TRUE(Shot(run) == before);
    EXPECT_FALSE(run.h().Ended());
  }
}

TEST(Cursor, TabTwiceComesBackWithTheCursorWhereItWas) {
  PlovexRun run({}, ManyFiles(30));
  std::ofstream(run.Folder() + "/ONE.TXT") << "1";
  run.Start();
  Press(run, hosted::scan::kDown, 25);
  ExpectList(run, 30, 7, 25);
  const ScreenShot before = Shot(run);

  run.h().Press('\t');
  // The PC-DOS panel has the double frame and its own bar; the TR-DOS bar is gone.
  EXPECT_EQ(run.Row(0)[0], '\xC9');
  EXPECT_EQ(run.Row(0)[46], '\xDA');
  EXPECT_EQ(run.Row(21)[1], '\xCD');
  EXPECT_EQ(run.Row(21)[47], '\xC4');
  EXPECT_EQ(AttributesAt(run, 2, kPcColumn, kPcWidth), std::vector<uint8_t>(kPcWidth, kBarColours));
  ExpectList(run, 30, 7, 0xFFFF);

  run.h().Press('\t');
  EXPECT_TRUE(Shot(run) == before);
  Press(run, hosted::scan::kDown);
  ExpectList(run, 30, 8, 26);
}

}  // namespace
