#include "platform/hosted/terminal/display.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/console.h"
#include "platform/hosted/machine.h"

namespace hosted {
namespace {

// What is left of the terminal output without the renderer's own sequences.
std::string Glyphs(const std::string& out) {
  static const std::regex own("\x1b\\[(\\d+;\\d+H|0;\\d+;\\d+m|\\?25[hl])");
  return std::regex_replace(out, own, "");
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
  EXPECT_EQ(Glyphs(sink.text).size(), 80u * 25);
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
