// The platform's text window layer (platform/common/windows_api.cpp) over
// the screen. Every change counts as activity for the key script (a program
// that draws is not waiting for a key).
#include "platform/common/windows_api.h"

#include "platform/dos/key_script.h"
#include "platform/dos/screen.h"

namespace platform_common {

WindowLayer& ScreenWindows() {
  return dos::Windows();
}

void NoteScreenChange() {
  dos::NoteActivity();
}

}  // namespace platform_common
