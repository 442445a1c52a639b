// A line program's output: as a stream to a terminal, as finished lines to
// a file, and a box over the full-screen window as lines of its own.
#include "platform/hosted/terminal/line_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/pc/keyboard.h"
#include "platform/windows.h"

namespace hosted {
namespace {

// What the formatter writes for two track sides, the second one bad, then
// a prompt answered through line input with a key taken back.
void WriteSome() {
  platform::WriteChar('F');
  platform::WriteBackspace();
  platform::WriteChar('V');
  platform::WriteChar('F');
  platform::WriteBackspace();
  platform::WriteChar('B');
  platform::WriteLineEnd();
  platform::WriteText("Name: ");
}

// A machine whose full-screen window goes to a line console.
struct LineRig {
  explicit LineRig(bool terminal) : console(sink, terminal) { m.Screen().AttachLines(&console); }
  ~LineRig() { m.Screen().AttachLines(nullptr); }
  Machine m;
  MachineScope scope{m};
  StringSink sink;
  LineConsole console;
};

TEST(LineConsole, TerminalGetsTheStreamAFileTheLines) {
  const struct {
    bool terminal;
    const char* out;
  } cases[] = {
      {true, "F\bVF\bB\r\nName: "},
      {false, "VB\nName: "},
  };
  for (const auto& c : cases) {
    LineRig rig(c.terminal);
    WriteSome();
    rig.m.Screen().Flush();  // the program waits: the prompt goes out
    EXPECT_EQ(rig.sink.text, c.out) << c.terminal;
    EXPECT_EQ(rig.m.Screen().RowText(0).substr(0, 3), "VB ");  // the window holds the same
  }
}

TEST(LineConsole, LineInputTakingKeysBack) {
  const struct {
    bool terminal;
    const char* out;
  } cases[] = {{true, "ABC\b \bD\r\n"}, {false, "ABD\n"}};
  for (const auto& c : cases) {
    LineRig rig(c.terminal);
    for (char k : std::string("ABC\bD\r")) rig.m.Keys().PushChar(static_cast<uint8_t>(k));
    char line[9];
    EXPECT_EQ(platform::ReadLine(line, 8), 3);
    EXPECT_EQ(std::string(line), "ABD");
    EXPECT_EQ(rig.sink.text, c.out) << c.terminal;
  }
}

TEST(LineConsole, ABoxShowsAsItsLinesOnce) {
  LineRig rig(false);
  platform::WriteText("Half a line");
  platform::WindowDef def;
  def.x1 = 25;
  def.y1 = 14;
  def.x2 = 56;
  def.y2 = 18;
  def.framed = true;
  const platform::WindowHandle box = platform::OpenWindow(def);
  platform::GotoXY(10, 1);
  platform::WriteText("Disk error");
  platform::GotoXY(2, 2);
  platform::WriteText("Abort,Retry,Ignore,Fail?");
  rig.m.Screen().Flush();
  rig.m.Screen().Flush();  // waiting on: shown once
  EXPECT_EQ(rig.sink.text, "Half a line\nDisk error\nAbort,Retry,Ignore,Fail?\n");
  platform::CloseWindow(box);
  rig.m.Screen().Flush();
  platform::WriteText(" more");
  rig.console.Finish();
  EXPECT_EQ(rig.sink.text, "Half a line\nDisk error\nAbort,Retry,Ignore,Fail?\n more\n");
}

}  // namespace
}  // namespace hosted
