#include <gtest/gtest.h>

#include <string>

#include "platform/bios.h"
#include "platform/console.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/pc/keyboard.h"
#include "platform/hosted/pc/runtime.h"
#include "platform/hosted/terminal/display.h"
#include "platform/windows.h"

namespace hosted {
namespace {

using namespace platform;

WindowDef Def(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fore = 7, uint8_t back = 0) {
  WindowDef d;
  d.x1 = x1;
  d.y1 = y1;
  d.x2 = x2;
  d.y2 = y2;
  d.textFore = fore;
  d.textBack = back;
  return d;
}

WindowDef Framed(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, const uint8_t (&frame)[8],
                 uint8_t fore = 0, uint8_t back = 7) {
  WindowDef d = Def(x1, y1, x2, y2, fore, back);
  d.framed = true;
  std::copy(std::begin(frame), std::end(frame), d.frame);
  d.frameFore = fore;
  d.frameBack = back;
  d.wrap = true;
  return d;
}

// Fills the text area of the current window with one character.
void Fill(char c) {
  WindowDef d;
  GetWindowDef(CurrentWindow(), d);
  const int border = d.framed ? 1 : 0;
  const int width = d.x2 - d.x1 + 1 - 2 * border;
  const int height = d.y2 - d.y1 + 1 - 2 * border;
  for (int row = 1; row <= height; ++row) {
    GotoXY(1, static_cast<uint8_t>(row));
    for (int i = 0; i < width; ++i) WriteChar(c);
  }
}

class WindowLayerTest : public ::testing::Test {
 protected:
  WindowLayerTest() : scope_(machine_) {}
  Display& screen() { return machine_.Screen(); }
  // The characters of a row from a column, `n` of them.
  std::string Row(int row, int column = 0, int n = 80) {
    return screen().RowText(row).substr(static_cast<size_t>(column), static_cast<size_t>(n));
  }

  Machine machine_;
  MachineScope scope_;
};

TEST_F(WindowLayerTest, FullScreenWindowIsCurrentAtStartAndHoldsTheDosScreen) {
  EXPECT_EQ(CurrentWindow(), FullScreenWindow());
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{0, 0, true}));
  WriteText(" Plovex V2.15,  ");
  WriteLineEnd();
  EXPECT_EQ(Row(0, 0, 17), " Plovex V2.15,   ");
  EXPECT_EQ(screen().AttributeAt(1, 0), 0x07);
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{0, 1, true}));
  // Panels over it, then the full-screen window on top again: the banner is there.
  const WindowHandle panel = OpenWindow(Def(0, 0, 79, 23, 11, 1));
  Fill('x');
  EXPECT_EQ(Row(0, 0, 3), "xxx");
  ShowOnTop(FullScreenWindow());
  EXPECT_EQ(Row(0, 0, 13), " Plovex V2.15");
  HideWindow(FullScreenWindow());
  EXPECT_EQ(Row(0, 0, 3), "xxx");
  EXPECT_EQ(CurrentWindow(), panel);
}

TEST_F(WindowLayerTest, ClosingShowsAgainWhatWasCoveredAlsoOverTwoWindows) {
  WriteText("dos");
  const WindowHandle a = OpenWindow(Def(0, 0, 39, 9));
  Fill('A');
  const WindowHandle b = OpenWindow(Def(40, 0, 79, 9));
  Fill('B');
  const std::string before5 = screen().RowText(5);
  const std::string before12 = screen().RowText(12);
  const WindowHandle c = OpenWindow(Framed(30, 5, 49, 14, kDoubleFrame));
  Fill('C');
  EXPECT_EQ(Row(5, 28, 24), "AA\xC9" + std::string(18, '\xCD') +
                                "\xBB"
                                "BB");
  EXPECT_EQ(Row(6, 28, 24), "AA\xBA" + std::string(18, 'C') +
                                "\xBA"
                                "BB");
  EXPECT_EQ(screen().AttributeAt(31, 6), 0x70);
  CloseWindow(c);
  EXPECT_EQ(screen().RowText(5), before5);
  EXPECT_EQ(screen().RowText(12), before12);
  EXPECT_EQ(Row(12, 30, 3), "   ");
  CloseWindow(b);
  EXPECT_EQ(Row(0, 38, 5), "AA   ");
  CloseWindow(a);
  EXPECT_EQ(Row(0, 0, 5), "dos  ");
}

TEST_F(WindowLayerTest, RaisingAndSelectingWithoutRaising) {
  const WindowHandle left = OpenWindow(Def(0, 0, 9, 0));
  Fill('L');
  const WindowHandle right = OpenWindow(Def(5, 0, 14, 0));
  Fill('R');
  EXPECT_EQ(Row(0, 0, 15), "LLLLLRRRRRRRRRR");
  // Current without raising: the text goes into the covered window.
  SelectWindow(left);
  GotoXY(1, 1);
  WriteText("0123456789");
  EXPECT_EQ(CurrentWindow(), left);
  EXPECT_EQ(Row(0, 0, 15), "01234RRRRRRRRRR");
  ShowOnTop(left);
  EXPECT_EQ(Row(0, 0, 15), "0123456789RRRRR");
  ShowOnTop(right);
  EXPECT_EQ(Row(0, 0, 15), "01234RRRRRRRRRR");
}

TEST_F(WindowLayerTest, TitlesAtTheLeftCentreAndRight) {
  const WindowHandle help = OpenWindow(Framed(10, 2, 69, 21, kDoubleFrame, 7, 0));
  SetTitle(help, " Help ", TitlePlace::Centre);
  // Inner width 58: column (58 - 6) / 2 + 1 = 27 of the frame line.
  EXPECT_EQ(Row(2, 36, 8), "\xCD Help \xCD");
  EXPECT_EQ(screen().AttributeAt(37, 2), 0x07);
  const WindowHandle pc = OpenWindow(Framed(0, 0, 45, 23, kSingleFrame, 11, 1));
  SetTitle(pc, " PC DOS ", TitlePlace::Left);
  EXPECT_EQ(Row(0, 0, 10), "\xDA PC DOS \xC4");
  EXPECT_EQ(screen().AttributeAt(1, 0), 0x1B);
  const WindowHandle tr = OpenWindow(Framed(46, 0, 79, 23, kSingleFrame, 11, 1));
  SetTitle(tr, " TR DOS ", TitlePlace::Right);
  EXPECT_EQ(Row(0, 70, 10), "\xC4 TR DOS \xBF");
  // A new frame keeps the title; the frame colours change with it.
  SetFrame(tr, kDoubleFrame, 14, 4);
  EXPECT_EQ(Row(0, 46, 34), '\xC9' + std::string(24, '\xCD') + " TR DOS \xBB");
  EXPECT_EQ(Row(23, 46, 2), "\xC8\xCD");
  EXPECT_EQ(screen().AttributeAt(72, 0), 0x4E);
  EXPECT_EQ(screen().AttributeAt(79, 5), 0x4E);
  WindowDef d;
  GetWindowDef(tr, d);
  EXPECT_EQ(d.frame[0], 0xC9);
  EXPECT_EQ(d.frameFore, 14);
  EXPECT_EQ(d.frameBack, 4);
  // A title longer than the frame line is cut to the inner width.
  const WindowHandle small = OpenWindow(Framed(0, 10, 5, 12, kSingleFrame));
  SetTitle(small, "ABCDEFGH", TitlePlace::Right);
  EXPECT_EQ(Row(10, 0, 6),
            "\xDA"
            "ABCD\xBF");
}

TEST_F(WindowLayerTest, PositionsAreClampedToTheTextArea) {
  // The PC-DOS drive window: inner 19 x 2.
  OpenWindow(Framed(10, 10, 30, 13, kDoubleFrame));
  GotoXY(7, 3);
  EXPECT_EQ(CursorColumn(), 7);
  EXPECT_EQ(CursorRow(), 2);
  WriteText("A - E");
  EXPECT_EQ(Row(12, 17, 5), "A - E");
  GotoXY(0, 0);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
  GotoXY(255, 255);
  EXPECT_EQ(CursorColumn(), 19);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{29, 12, false}));  // its cursor is off
  SetCursorVisible(true);
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{29, 12, true}));
}

TEST_F(WindowLayerTest, WrapOnContinuesAndScrollsWrapOffDrops) {
  WindowDef d = Def(0, 0, 4, 1);
  d.wrap = false;
  OpenWindow(d);
  WriteText("abcdefg");
  EXPECT_EQ(Row(0, 0, 6), "abcde ");
  EXPECT_EQ(CursorColumn(), 5);
  WriteLineEnd();
  WriteText("xy");
  EXPECT_EQ(Row(1, 0, 5), "xy   ");

  d = Def(10, 0, 14, 1);
  d.wrap = true;
  OpenWindow(d);
  WriteText("abcdefg");
  EXPECT_EQ(Row(0, 10, 5), "abcde");
  EXPECT_EQ(Row(1, 10, 5), "fg   ");
  // The last cell filled does not scroll yet; the next glyph does.
  WriteText("hij");
  EXPECT_EQ(Row(0, 10, 5), "abcde");
  EXPECT_EQ(Row(1, 10, 5), "fghij");
  WriteText("k");
  EXPECT_EQ(Row(0, 10, 5), "fghij");
  EXPECT_EQ(Row(1, 10, 5), "k    ");
  WriteLineEnd();
  EXPECT_EQ(Row(0, 10, 5), "k    ");
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(WindowLayerTest, EveryByteIsAGlyphOnlyLineEndMovesDown) {
  const char name[] = "A\r\n\x1b[2J\x07\x08\tZ\x7f";
  WriteTextN(name, sizeof name - 1);
  EXPECT_EQ(Row(0, 0, 13), std::string(name, sizeof name - 1) + " ");
  EXPECT_EQ(CursorColumn(), 13);
  EXPECT_EQ(CursorRow(), 1);
  WriteChar('\0');
  EXPECT_EQ(screen().CharAt(12, 0), 0x00);
  EXPECT_EQ(screen().RowGlyphs(0).substr(0, 13), "A\xe2\x99\xaa\xe2\x97\x99\xe2\x86\x90[2J");
}

TEST_F(WindowLayerTest, ColoursClearAndClearToLineEnd) {
  OpenWindow(Framed(0, 0, 9, 3, kSingleFrame, 11, 1));
  SetTextColour(14);
  SetBackColour(3);
  WriteText("ab");
  EXPECT_EQ(screen().AttributeAt(1, 1), 0x3E);
  WindowDef d;
  GetWindowDef(CurrentWindow(), d);
  EXPECT_EQ(d.textFore, 14);
  EXPECT_EQ(d.textBack, 3);
  GotoXY(1, 2);
  WriteText("12345678");
  SetBackColour(4);
  GotoXY(3, 2);
  ClearToLineEnd();
  EXPECT_EQ(Row(2, 0, 10),
            "\xB3"
            "12      \xB3");
  EXPECT_EQ(screen().AttributeAt(3, 2), 0x4E);
  EXPECT_EQ(screen().AttributeAt(9, 2), 0x1B);  // the frame is untouched
  EXPECT_EQ(CursorColumn(), 3);
  ClearWindow();
  EXPECT_EQ(Row(1, 1, 8), std::string(8, ' '));
  EXPECT_EQ(screen().AttributeAt(1, 1), 0x4E);
  EXPECT_EQ(CursorColumn(), 1);
  EXPECT_EQ(CursorRow(), 1);
}

TEST_F(WindowLayerTest, ReadAndWriteCellsOfARow) {
  OpenWindow(Framed(0, 0, 9, 3, kSingleFrame, 11, 1));
  GotoXY(1, 2);
  WriteText("file.txt");
  // The cursor bar: same characters, new attributes.
  Cell cells[20] = {};
  ReadCells(2, 1, cells, 20);
  EXPECT_EQ(cells[0].character, 'f');
  EXPECT_EQ(cells[7].character, 't');
  EXPECT_EQ(cells[8].character, 0);  // only the inner width is read
  for (Cell& c : cells) c.attribute = 0x30;
  WriteCells(2, 1, cells, 20);
  EXPECT_EQ(Row(2, 0, 10),
            "\xB3"
            "file.txt\xB3");
  EXPECT_EQ(screen().AttributeAt(1, 2), 0x30);
  EXPECT_EQ(screen().AttributeAt(8, 2), 0x30);
  EXPECT_EQ(screen().AttributeAt(9, 2), 0x1B);
  // From a column on, clamped at the right edge.
  const Cell two[3] = {{'X', 0x4F}, {'Y', 0x4F}, {'Z', 0x4F}};
  WriteCells(1, 7, two, 3);
  EXPECT_EQ(Row(1, 7, 3), "XY\xB3");
  Cell back[2];
  ReadCells(1, 7, back, 2);
  EXPECT_EQ(back[1].character, 'Y');
  EXPECT_EQ(back[1].attribute, 0x4F);
}

TEST_F(WindowLayerTest, MovingCarriesTheContentAndUncoversTheRest) {
  const WindowHandle panel = OpenWindow(Def(0, 0, 79, 23, 11, 1));
  Fill('.');
  const WindowHandle drive = OpenWindow(Framed(50, 10, 70, 14, kDoubleFrame));
  WriteText("Choose TR-DOS drive");
  for (int x1 = 49; x1 >= 30; --x1) {
    MoveWindow(drive, static_cast<uint8_t>(x1), 10, static_cast<uint8_t>(x1 + 20), 14);
  }
  EXPECT_EQ(Row(11, 30, 21),
            "\xBA"
            "Choose TR-DOS drive\xBA");
  EXPECT_EQ(Row(11, 51, 20), std::string(20, '.'));
  EXPECT_EQ(screen().AttributeAt(60, 11), 0x1B);
  WindowDef d;
  GetWindowDef(drive, d);
  EXPECT_EQ(d.x1, 30);
  EXPECT_EQ(d.x2, 50);
  // A new size keeps the text from the top left and draws the frame anew.
  MoveWindow(drive, 30, 10, 40, 12);
  EXPECT_EQ(Row(10, 30, 12), '\xC9' + std::string(9, '\xCD') + "\xBB.");
  EXPECT_EQ(Row(11, 30, 12),
            "\xBA"
            "Choose TR\xBA.");
  EXPECT_EQ(Row(12, 30, 12), '\xC8' + std::string(9, '\xCD') + "\xBC.");
  EXPECT_EQ(Row(13, 30, 21), std::string(21, '.'));
  CloseWindow(drive);
  EXPECT_EQ(CurrentWindow(), panel);
  EXPECT_EQ(Row(11, 30, 21), std::string(21, '.'));
}

TEST_F(WindowLayerTest, RecaptureAfterABiosScroll) {
  const WindowHandle panel = OpenWindow(Framed(0, 0, 45, 23, kSingleFrame, 11, 1));
  for (int row = 2; row <= 20; ++row) {
    GotoXY(1, static_cast<uint8_t>(row));
    WriteText(("entry " + std::to_string(row)).c_str());
  }
  // A dialog covers part of the panel while it scrolls.
  const WindowHandle dialog = OpenWindow(Framed(30, 0, 60, 5, kDoubleFrame));
  ShowOnTop(panel);
  ScrollRectUp(ScreenRect{1, 2, 44, 20}, 1, 0x10);
  EXPECT_EQ(Row(2, 1, 8), "entry 3 ");
  EXPECT_EQ(Row(20, 1, 8), std::string(8, ' '));
  EXPECT_EQ(screen().AttributeAt(1, 20), 0x10);
  RecaptureWindow(panel);
  ShowOnTop(dialog);
  CloseWindow(dialog);
  EXPECT_EQ(Row(2, 1, 8), "entry 3 ");
  EXPECT_EQ(Row(19, 1, 8), "entry 20");
  EXPECT_EQ(Row(20, 1, 8), std::string(8, ' '));
  ScrollRectDown(ScreenRect{1, 2, 44, 20}, 2, 0x10);
  RecaptureWindow(panel);
  OpenWindow(Def(0, 0, 79, 24));
  CloseWindow(CurrentWindow());
  EXPECT_EQ(Row(2, 1, 8), std::string(8, ' '));
  EXPECT_EQ(Row(4, 1, 8), "entry 3 ");
}

TEST_F(WindowLayerTest, RecaptureTakesOnlyTheCellsTheWindowShows) {
  const WindowHandle under = OpenWindow(Def(0, 0, 9, 0));
  Fill('u');
  OpenWindow(Def(5, 0, 9, 0));
  Fill('o');
  RecaptureWindow(under);
  ShowOnTop(under);
  EXPECT_EQ(Row(0, 0, 10), "uuuuuuuuuu");
}

TEST_F(WindowLayerTest, HiddenWindowsKeepTheirContent) {
  const WindowHandle panel = OpenWindow(Def(0, 0, 79, 23));
  Fill('p');
  WindowDef d = Def(10, 5, 20, 5);
  d.hidden = true;
  const WindowHandle hidden = OpenWindow(d);
  EXPECT_EQ(CurrentWindow(), panel);
  EXPECT_EQ(Row(5, 10, 3), "ppp");
  SelectWindow(hidden);
  WriteText("ready");
  EXPECT_EQ(Row(5, 10, 5), "ppppp");
  ShowOnTop(hidden);
  EXPECT_EQ(Row(5, 10, 5), "ready");
  GetWindowDef(hidden, d);
  EXPECT_FALSE(d.hidden);
  HideWindow(hidden);
  EXPECT_EQ(Row(5, 10, 5), "ppppp");
  EXPECT_EQ(CurrentWindow(), panel);
  ShowOnTop(hidden);
  EXPECT_EQ(Row(5, 10, 5), "ready");
}

TEST_F(WindowLayerTest, ClosingGivesTheWindowCurrentBeforeBack) {
  const WindowHandle pc = OpenWindow(Def(0, 0, 45, 23));
  const WindowHandle tr = OpenWindow(Def(46, 0, 79, 23));
  const WindowHandle bar = OpenWindow(Def(0, 24, 79, 24));
  SelectWindow(pc);
  SelectWindow(bar);
  const WindowHandle box = OpenWindow(Framed(32, 12, 48, 16, kDoubleFrame));
  EXPECT_EQ(CurrentWindow(), box);
  CloseWindow(box);
  EXPECT_EQ(CurrentWindow(), bar);
  CloseWindow(bar);
  EXPECT_EQ(CurrentWindow(), pc);
  CloseWindow(tr);
  EXPECT_EQ(CurrentWindow(), pc);
  CloseWindow(pc);
  EXPECT_EQ(CurrentWindow(), FullScreenWindow());
  CloseWindow(FullScreenWindow());  // stays
  EXPECT_EQ(CurrentWindow(), FullScreenWindow());
}

TEST_F(WindowLayerTest, HardwareCursorFollowsTheCurrentWindow) {
  WindowDef d = Framed(10, 10, 30, 13, kDoubleFrame);
  d.cursorShown = true;
  OpenWindow(d);
  GotoXY(3, 2);
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{13, 12, true}));
  WriteText(std::string(30, 'x').c_str());  // wraps on to the next line
  EXPECT_EQ(screen().Cursor().row, 12);
  SetCursorVisible(false);
  EXPECT_FALSE(screen().Cursor().visible);
  SelectWindow(FullScreenWindow());
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{0, 0, true}));
}

TEST_F(WindowLayerTest, OutOfWindowMemoryIsAFatalStop) {
  MachineConfig config;
  config.windowMemoryBytes = 4000 + 2 * 80 * 25;
  Machine m(config);
  MachineScope scope(m);
  OpenWindow(Def(0, 0, 79, 24));
  try {
    OpenWindow(Def(0, 0, 0, 0));
    FAIL() << "no fatal stop";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, 1);
  }
  EXPECT_EQ(m.Run().FatalMessage(), "Storage, Fatal error : Heap overflow");
  EXPECT_EQ(m.Screen().Windows().OpenCount(), 2);
}

TEST_F(WindowLayerTest, WindowOperationsAreActivityAndCostNoTime) {
  const uint64_t activity = machine_.Activity();
  const Nanos now = machine_.Time().Now();
  OpenWindow(Def(0, 0, 9, 9));
  WriteText("x");
  EXPECT_GT(machine_.Activity(), activity);
  const uint64_t after = machine_.Activity();
  Cell cell;
  ReadCells(1, 1, &cell, 1);
  CursorRow();
  EXPECT_EQ(machine_.Activity(), after);  // looking is not doing
  EXPECT_EQ(machine_.Time().Now(), now);
}

TEST_F(WindowLayerTest, NumbersAreRightAligned) {
  WriteNumber(42, 5);
  WriteNumber(1234567, 0);
  WriteNumber(7, 1);
  EXPECT_EQ(Row(0, 0, 14), "   4212345677 ");
}

TEST_F(WindowLayerTest, ReadLineEchoesAndEdits) {
  // Bytes typed: "ab", Backspace, "cde" (e beyond the limit), an extended key, Enter.
  for (uint8_t c : {'a', 'b', '\b', 'c', 'd', 'e'}) machine_.Keys().PushChar(c);
  machine_.Keys().PushExtended(0x3B);
  machine_.Keys().PushChar(0x09);
  machine_.Keys().PushChar('\r');
  WriteText("Enter volume name: ");
  char line[4];
  EXPECT_EQ(ReadLine(line, 3), 3);
  EXPECT_STREQ(line, "acd");
  EXPECT_EQ(Row(0, 0, 24), "Enter volume name: acd  ");
  EXPECT_EQ(screen().Cursor(), (HardwareCursor{0, 1, true}));
  for (uint8_t c : {'x', 'y', '\x1b', 'n', '\r'}) machine_.Keys().PushChar(c);
  EXPECT_EQ(ReadLine(line, 1), 1);
  EXPECT_STREQ(line, "n");
  EXPECT_EQ(Row(1, 0, 3), "n  ");
}

TEST(VideoMode, StartModeSetModeAndBiosData) {
  MachineConfig config;
  config.videoMode = 1;  // 40-column colour
  Machine m(config);
  MachineScope scope(m);
  EXPECT_EQ(VideoMode(), 1);
  WriteText("left from DOS");
  SetVideoMode(3);
  EXPECT_EQ(VideoMode(), 3);
  EXPECT_EQ(m.BiosByte(0x49), 3);
  EXPECT_EQ(m.BiosByte(0x4A), 80);
  EXPECT_EQ(m.Screen().RowText(0), std::string(80, ' '));
  EXPECT_EQ(m.Screen().Cursor(), (HardwareCursor{0, 0, true}));
  WriteText("x");
  EXPECT_EQ(m.Screen().CharAt(0, 0), 'x');

  MachineConfig mono;
  mono.videoMode = 7;
  Machine m7(mono);
  MachineScope scope7(m7);
  EXPECT_EQ(VideoMode(), 7);
  EXPECT_EQ(m7.BiosByte(0x49), 7);
}

TEST(VideoMode, ModeSetDrawsTheOpenWindowsAgain) {
  Machine m;
  MachineScope scope(m);
  OpenWindow(Def(0, 0, 4, 0, 15, 1));
  WriteText("panel");
  SetVideoMode(3);
  EXPECT_EQ(m.Screen().RowText(0).substr(0, 6), "panel ");
  EXPECT_EQ(m.Screen().AttributeAt(0, 0), 0x1F);
}

TEST(BiosScroll, RectanglesScrollAndClear) {
  Machine m;
  MachineScope scope(m);
  const char* lines[] = {"Aaa0", "Bbb1", "Ccc2", "Ddd3", "Eee4"};
  for (const char* line : lines) {
    WriteText(line);
    WriteLineEnd();
  }
  // Columns 0 to 2 of rows 1 to 3 move up; column 3 stays.
  ScrollRectUp(ScreenRect{0, 1, 2, 3}, 1, 0x1F);
  EXPECT_EQ(m.Screen().RowText(0).substr(0, 4), "Aaa0");
  EXPECT_EQ(m.Screen().RowText(1).substr(0, 4), "Ccc1");
  EXPECT_EQ(m.Screen().RowText(2).substr(0, 4), "Ddd2");
  EXPECT_EQ(m.Screen().RowText(3).substr(0, 4), "   3");
  EXPECT_EQ(m.Screen().AttributeAt(0, 3), 0x1F);
  EXPECT_EQ(m.Screen().AttributeAt(3, 3), 0x07);
  EXPECT_EQ(m.Screen().RowText(4).substr(0, 4), "Eee4");
  ScrollRectDown(ScreenRect{0, 0, 79, 4}, 2, 0x07);
  EXPECT_EQ(m.Screen().RowText(1).substr(0, 4), "    ");
  EXPECT_EQ(m.Screen().RowText(2).substr(0, 4), "Aaa0");
  EXPECT_EQ(m.Screen().RowText(4).substr(0, 4), "Ddd2");
  ScrollRectDown(ScreenRect{0, 0, 79, 4}, 0, 0x07);  // zero lines: clear it all
  EXPECT_EQ(m.Screen().RowText(4), std::string(80, ' '));
  ScrollRectUp(ScreenRect{70, 20, 200, 200}, 1, 0x07);  // cut to the screen
}

}  // namespace
}  // namespace hosted
