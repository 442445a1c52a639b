// Keys from a redirected standard input (a file or a pipe), as DOS reads a
// redirected console: every byte is a key, a line feed is Enter (CR LF and
// a lone LF alike). When the input has ended and the program waits for
// another key, nothing can ever come: the run time stops the program with
// "Fatal error: Input ended" (exit code 1) instead of letting it wait for
// good.
#pragma once

#include "platform/hosted/pc/keyboard.h"

namespace hosted {

class Machine;

class StreamInput : public KeySource {
 public:
  StreamInput(Machine& machine, int fd) : machine_(machine), fd_(fd) {}

  void WaitForInput(Keyboard& keyboard) override;

 private:
  Machine& machine_;
  int fd_;
  bool afterCr_ = false;
};

}  // namespace hosted
