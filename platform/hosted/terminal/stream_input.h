// Keys from a redirected standard input (a file or a pipe), as DOS reads a
// redirected console: every byte is a key, a line feed is Enter (CR LF and
// a lone LF alike). When the input has ended and the program waits for
// another key, nothing can ever come: the run time stops the program with
// "Fatal error: Input ended" (exit code 1) instead of letting it wait for
// good.
#pragma once

#include "platform/hosted/pc/keyboard.h"

namespace hosted {

class Board;
class Display;

class StreamInput : public KeySource {
 public:
  StreamInput(Board& board, Display& display, int fd) : board_(board), display_(display), fd_(fd) {}

  void WaitForInput(Keyboard& keyboard) override;

 private:
  Board& board_;
  Display& display_;
  int fd_;
  bool afterCr_ = false;
};

}  // namespace hosted
