// INT 10h functions 0Fh, 0, 6 and 7 over the current machine's display.
#include "platform/bios.h"
#include "platform/hosted/pc/board.h"
#include "platform/hosted/terminal/display.h"

namespace platform {

uint8_t VideoMode() {
  return hosted::CurrentDisplay().Mode();
}

void SetVideoMode(uint8_t mode) {
  hosted::Current().NoteActivity();
  hosted::CurrentDisplay().SetMode(mode);
}

void ScrollRectUp(const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  hosted::Current().NoteActivity();
  hosted::CurrentDisplay().Video().ScrollUp(rect, lines, attribute);
}

void ScrollRectDown(const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  hosted::Current().NoteActivity();
  hosted::CurrentDisplay().Video().ScrollDown(rect, lines, attribute);
}

}  // namespace platform
