// A small hosted program for the end-to-end tests of the terminal front end:
// a titled window with a name full of control bytes, then keys read until
// Enter, each shown by its DOS bytes; at the end the window closes and the
// full-screen window says what was read.
#include "platform/console.h"
#include "platform/hosted/host_program.h"
#include "platform/windows.h"

namespace {

void ProbeMain() {
  using namespace platform;
  WriteText("probe start");
  WriteLineEnd();
  WindowDef def;
  def.x1 = 10;
  def.y1 = 5;
  def.x2 = 50;
  def.y2 = 10;
  def.textFore = 15;
  def.textBack = 1;
  def.frameFore = 14;
  def.frameBack = 1;
  def.cursorShown = true;
  def.wrap = true;
  def.framed = true;
  for (int i = 0; i < 8; ++i) def.frame[i] = kDoubleFrame[i];
  const WindowHandle window = OpenWindow(def);
  SetTitle(window, " Probe ", TitlePlace::Centre);
  // It would clear the terminal and ring its bell if it went out as bytes.
  const char name[] =
      "N\x1b[2J\x07\x01\x7f"
      "E";
  WriteTextN(name, sizeof name - 1);
  WriteLineEnd();
  WriteText("Press keys, Enter ends");
  WriteLineEnd();
  uint16_t count = 0;
  for (;;) {
    const uint8_t c = ReadKey();
    if (c == 0x0D) break;
    const uint8_t scan = c == 0 ? ReadKey() : 0;
    WriteNumber(c, 0);
    if (c == 0) {
      WriteChar(':');
      WriteNumber(scan, 0);
    }
    WriteChar(' ');
    ++count;
  }
  CloseWindow(window);
  WriteText("keys read: ");
  WriteNumber(count, 0);
  WriteLineEnd();
  WriteText("probe done");
}

}  // namespace

int main(int argc, char** argv) {
  hosted::ProgramInfo info{"terminal_probe", "",
                           "Shows a window and reads keys (end-to-end tests).", true};
  info.defaultDisk = false;  // the tests run side by side, none on the user's disk
  return hosted::HostMain(info, argc, argv, ProbeMain);
}
