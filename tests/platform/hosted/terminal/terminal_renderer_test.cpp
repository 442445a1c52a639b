#include "platform/hosted/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/console.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/terminal/display.h"
#include "platform/windows.h"

namespace hosted {
namespace {

// The renderer's own sequences: cursor position, colours, cursor shown or hidden.
const std::regex kOwnSequence("\x1b\\[(\\d+;\\d+H|0;\\d+;\\d+m|\\?25[hl])");

// What is left of the output when the renderer's own sequences are cut out.
std::string Glyphs(const std::string& out) {
  return std::regex_replace(out, kOwnSequence, "");
}

bool HasControlBytes(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

class TerminalOutputTest : public ::testing::Test {
 protected:
  TerminalOutputTest() : scope_(machine_) { machine_.Screen().AttachTerminal(&sink_); }
  // What one flush sends.
  std::string Flush() {
    sink_.text.clear();
    machine_.Screen().Flush();
    return sink_.text;
  }

  Machine machine_;
  MachineScope scope_;
  StringSink sink_;
};

TEST_F(TerminalOutputTest, ControlBytesInANameGoOutAsGlyphsOnly) {
  Flush();
  platform::GotoXY(1, 3);
  // A file name that tries to clear the screen and ring the bell.
  const char name[] =
      "EVIL\x1b[2J\x1b]0;t\x07\r\n\x08\x9b"
      "1m\x7f";
  platform::WriteTextN(name, sizeof name - 1);
  const std::string out = Flush();
  const std::string glyphs = Glyphs(out);
  EXPECT_FALSE(HasControlBytes(glyphs)) << glyphs;
  EXPECT_EQ(glyphs, "EVIL\u2190[2J\u2190]0;t\u2022\u266A\u25D9\u25D8\u00A21m\u2302");
  // Only the screen's own sequences carry ESC; none of them came from the name.
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(out.find("\x1b]"), std::string::npos);
}

TEST_F(TerminalOutputTest, OnlyChangedCellsAreSent) {
  const std::string first = Flush();
  EXPECT_EQ(Glyphs(first), std::string(80 * 25, ' '));
  EXPECT_EQ(Flush(), "");
  platform::GotoXY(11, 6);
  platform::WriteChar('X');
  const std::string one = Flush();
  EXPECT_EQ(Glyphs(one), "X");
  EXPECT_NE(one.find("\x1b[6;11HX"), std::string::npos);
  EXPECT_EQ(Flush(), "");
  // The cursor alone moves: only its position goes out.
  platform::GotoXY(1, 1);
  EXPECT_EQ(Flush(), "\x1b[1;1H");
  platform::SetCursorVisible(false);
  EXPECT_EQ(Flush(), "\x1b[?25l");
  EXPECT_EQ(Flush(), "");
  platform::SetCursorVisible(true);
  EXPECT_EQ(Flush(), "\x1b[1;1H\x1b[?25h");
  // A full redraw sends every cell again.
  machine_.Screen().Redraw();
  EXPECT_EQ(Glyphs(sink_.text).size(), 80u * 25);
}

TEST_F(TerminalOutputTest, ColoursOfTheSixteenTextColours) {
  EXPECT_EQ(TerminalRenderer::ColourSequence(0x07), "\x1b[0;37;40m");
  EXPECT_EQ(TerminalRenderer::ColourSequence(0x1B), "\x1b[0;96;44m");   // light cyan on blue
  EXPECT_EQ(TerminalRenderer::ColourSequence(0x4F), "\x1b[0;97;41m");   // white on red
  EXPECT_EQ(TerminalRenderer::ColourSequence(0x30), "\x1b[0;30;46m");   // black on cyan
  EXPECT_EQ(TerminalRenderer::ColourSequence(0x0E), "\x1b[0;93;40m");   // yellow
  EXPECT_EQ(TerminalRenderer::ColourSequence(0x06), "\x1b[0;33;40m");   // brown
  EXPECT_EQ(TerminalRenderer::ColourSequence(0xE8), "\x1b[0;90;103m");  // bright background
  Flush();
  platform::SetTextColour(14);
  platform::SetBackColour(1);
  platform::WriteText("ab");
  platform::SetTextColour(15);
  platform::WriteText("c");
  const std::string out = Flush();
  EXPECT_NE(out.find("\x1b[0;93;44mab\x1b[0;97;44mc"), std::string::npos) << out;
}

}  // namespace
}  // namespace hosted
