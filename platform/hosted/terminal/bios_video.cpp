// INT 10h functions 0Fh, 0, 6 and 7 over the current machine's display.
#include "platform/bios.h"
#include "platform/hosted/machine.h"
#include "platform/hosted/terminal/display.h"

namespace platform {

uint8_t VideoMode() {
  return hosted::Current().Screen().Mode();
}

void SetVideoMode(uint8_t mode) {
  hosted::Current().NoteActivity();
  hosted::Current().Screen().SetMode(mode);
}

void ScrollRectUp(const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  hosted::Current().NoteActivity();
  hosted::Current().Screen().Video().ScrollUp(rect, lines, attribute);
}

void ScrollRectDown(const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  hosted::Current().NoteActivity();
  hosted::Current().Screen().Video().ScrollDown(rect, lines, attribute);
}

}  // namespace platform
