// DOS console input (functions 0Bh and 08h) and the DOS call guard.
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/hosted/pc/board.h"
#include "platform/hosted/pc/keyboard.h"
#include "platform/hosted/pc/runtime.h"

namespace platform {

using hosted::Current;

namespace {
constexpr uint8_t kCtrlC = 0x03;

// DOS checks for Ctrl+C on console input and runs vector 23h; when the
// handler returns, the key goes on like any other.
void CheckBreak(bool scanCode, uint8_t c) {
  if (!scanCode && c == kCtrlC) Current().InvokeVector(0x23);
}
}  // namespace

bool KeyAvailable() {
  hosted::DosCall call;
  return Current().Keys().KeyAvailable();
}

uint8_t ReadKey() {
  uint8_t c;
  bool scanCode;
  {
    hosted::DosCall call;
    scanCode = Current().Keys().AfterExtendedPrefix();
    c = Current().Keys().ReadKey();
  }
  CheckBreak(scanCode, c);
  return c;
}

bool InputIsConsole() {
  hosted::DosCall call;
  return !Current().Config().inputRedirected;
}

bool DosCallActive() {
  return Current().Run().DosCallActive();
}
void SetDosCallActive(bool active) {
  Current().Run().SetDosCallActive(active);
}

}  // namespace platform
