// The platform's text window layer (platform/common/windows_api.cpp) over
// the current machine's display. Changes count as activity (a program that
// draws is not waiting for a key); they cost no time.
#include "platform/common/windows_api.h"

#include "platform/hosted/pc/board.h"
#include "platform/hosted/terminal/display.h"

namespace platform_common {

WindowLayer& ScreenWindows() {
  return hosted::CurrentDisplay().Windows();
}

void NoteScreenChange() {
  hosted::Current().NoteActivity();
}

}  // namespace platform_common
