#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/console.h"
#include "platform/hosted/cp437.h"
#include "platform/hosted/display.h"
#include "platform/hosted/machine.h"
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

TEST(CodePage437, EveryByteIsAPrintableGlyph) {
  for (int b = 0; b < 256; ++b) {
    const char32_t code = CodePage437::ToUnicode(static_cast<uint8_t>(b));
    EXPECT_GE(code, 0x20u) << b;
    EXPECT_NE(code, 0x7Fu) << b;
    EXPECT_FALSE(code >= 0x80 && code < 0xA0) << b;  // no C1 controls either
    std::string utf8;
    CodePage437::AppendUtf8(static_cast<uint8_t>(b), utf8);
    EXPECT_FALSE(HasControlBytes(utf8)) << b;
    uint8_t back;
    if (b >= 0x20) {
      ASSERT_TRUE(CodePage437::FromUnicode(code, back)) << b;
      EXPECT_EQ(back, b);
    }
  }
  const struct {
    uint8_t b;
    const char* utf8;
  } known[] = {{0x01, "\u263A"}, {0x1B, "\u2190"}, {0x18, "\u2191"}, {0x19, "\u2193"},
               {0x7F, "\u2302"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDA, "\u250C"},
               {0xE1, "\u00DF"}, {0xFF, "\u00A0"}, {0x00, " "}};
  for (const auto& k : known) {
    std::string utf8;
    CodePage437::AppendUtf8(k.b, utf8);
    EXPECT_EQ(utf8, k.utf8) << int(k.b);
  }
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

class FakeControl : public TerminalControl {
 public:
  void Release(const std::string& screenText) override {
    ++releases;
    text = screenText;
  }
  void Reclaim() override { ++reclaims; }
  int releases = 0;
  int reclaims = 0;
  std::string text;
};

TEST(TerminalHandOver, HarmlessWithoutATerminal) {
  Machine m;
  MachineScope scope(m);
  m.Screen().ReleaseTerminal();
  m.Screen().ReclaimTerminal();
  m.Screen().Flush();
  platform::WriteText("still here");
  EXPECT_EQ(m.Screen().RowText(0).substr(0, 10), "still here");
}

TEST(TerminalHandOver, ReleaseShowsTheScreenAndReclaimRedrawsAll) {
  Machine m;
  MachineScope scope(m);
  StringSink sink;
  FakeControl control;
  m.Screen().AttachTerminal(&sink, &control);
  m.Screen().Flush();
  platform::WriteText("Type EXIT to return to Plovex program");
  platform::WriteLineEnd();
  sink.text.clear();
  m.Screen().ReleaseTerminal();
  EXPECT_NE(sink.text.find("Type EXIT"), std::string::npos) << sink.text;  // flushed first
  EXPECT_EQ(control.releases, 1);
  EXPECT_EQ(control.text, "Type EXIT to return to Plovex program\n");
  // While the child has the terminal, nothing goes to it.
  sink.text.clear();
  platform::WriteText("x");
  m.Screen().Flush();
  EXPECT_EQ(sink.text, "");
  m.Screen().ReclaimTerminal();
  EXPECT_EQ(control.reclaims, 1);
  EXPECT_EQ(std::regex_replace(sink.text, kOwnSequence, "").size(), 80u * 25);
}

TEST(TerminalHandOver, ScreenTextEndsAtTheLastRowInUse) {
  Machine m;
  MachineScope scope(m);
  EXPECT_EQ(m.Screen().ScreenText(), "");
  platform::WriteText(" Plovex V2.15,  ");
  platform::WriteLineEnd();
  platform::WriteLineEnd();
  platform::WriteText("\xC9\xCD\xBB");
  EXPECT_EQ(m.Screen().ScreenText(), " Plovex V2.15,\n\n\u2554\u2550\u2557\n");
}

}  // namespace
}  // namespace hosted
