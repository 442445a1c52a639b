// The Abort, Retry, Ignore, Fail box.
#include "errors/alert_window.h"
#include "errors/error_messages.h"
#include "platform/console.h"

namespace errors {

ErrorAction AskErrorAction(const char* message, const char* prompt) {
  const uint16_t length = TextLength(message);
  const uint16_t w = length + 2 > 30 ? static_cast<uint16_t>(length + 2) : 30;
  const uint8_t x1 = static_cast<uint8_t>((80 - w) / 2);
  const platform::WindowHandle box = OpenAlertWindow(x1, 14, static_cast<uint8_t>(x1 + w + 1), 18);
  // One column left of the true centre, as the box has always shown it.
  platform::GotoXY(static_cast<uint8_t>((w - length) / 2), 1);
  platform::WriteText(message);
  platform::GotoXY(2, 2);
  platform::WriteText(prompt);
  DiscardWaitingKeys();

  ErrorAction answer;
  for (;;) {
    const uint8_t c = platform::ReadKey();
    if (c == 0) {
      platform::ReadKey();  // the second byte of an extended key
      continue;
    }
    const uint8_t upper = (c >= 'a' && c <= 'z') ? static_cast<uint8_t>(c - 32) : c;
    if (upper == 'A')
      answer = ErrorAction::Abort;
    else if (upper == 'R')
      answer = ErrorAction::Retry;
    else if (upper == 'I')
      answer = ErrorAction::Ignore;
    else if (upper == 'F')
      answer = ErrorAction::Fail;
    else
      continue;
    break;
  }
  platform::CloseWindow(box);
  return answer;
}

}  // namespace errors
