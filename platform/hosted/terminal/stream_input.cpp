#include "platform/hosted/terminal/stream_input.h"

#include <unistd.h>

#include <cerrno>

#include "platform/hosted/pc/board.h"
#include "platform/hosted/pc/runtime.h"
#include "platform/hosted/terminal/display.h"

namespace hosted {

namespace {
constexpr uint8_t kEnter = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
}  // namespace

void StreamInput::WaitForInput(Keyboard& keyboard) {
  // Whoever reads the output sees the prompt before the answer is read.
  display_.Flush();
  char buffer[256];
  ssize_t n;
  do {
    n = ::read(fd_, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    // The guard of the waiting DOS call goes, so that the termination chain
    // can call DOS.
    board_.Run().SetDosCallActive(false);
    board_.Run().Fatal("Fatal error: Input ended");
  }
  for (ssize_t i = 0; i < n; ++i) {
    const auto c = static_cast<uint8_t>(buffer[i]);
    if (c == kLineFeed) {
      if (!afterCr_) keyboard.PushChar(kEnter);
    } else {
      keyboard.PushChar(c);
    }
    afterCr_ = c == kEnter;
  }
}

}  // namespace hosted
