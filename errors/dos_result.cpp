// The DOS error box after a failed PC-DOS file operation.
#include "errors/alert_window.h"
#include "errors/error_messages.h"
#include "platform/console.h"
#include "platform/files.h"

namespace errors {

const char* DosErrorText(uint16_t code) {
  switch (code) {
    case 2:
      return "File not found";
    case 3:
      return "Path not found";
    case 4:
      return "Too many open files";
    case 5:
      return "Access denied";
    case 8:
      return "Insufficient memory";
    case 12:
      return "Invalid access code";
    case 15:
      return "Invalid drive specified";
    case 16:
      return "Can not remove dir";
    case 17:
      return "Not same device";
    case 240:
      return "Disk full";
    default:
      return "Disk error";
  }
}

bool DosResultOk() {
  const uint16_t code = platform::FileError();
  if (code == 0) return true;
  ShowDosError(code);
  return false;
}

void ShowDosError(uint16_t code) {
  ShowErrorText(DosErrorText(code));
}

void ShowErrorText(const char* text) {
  const uint16_t length = TextLength(text);
  const uint16_t w = length + 2 > 30 ? static_cast<uint16_t>(length + 2) : 30;
  const uint8_t x1 = static_cast<uint8_t>((80 - w) / 2);
  const platform::WindowHandle box = OpenAlertWindow(x1, 14, static_cast<uint8_t>(80 - x1), 18);
  platform::GotoXY(static_cast<uint8_t>((w - length) / 2), 1);
  platform::WriteText(text);
  platform::GotoXY(static_cast<uint8_t>((w - 25) / 2), 2);
  platform::WriteText(" Press any key to continue");
  WaitForAnyKey();
  platform::CloseWindow(box);
}

}  // namespace errors
