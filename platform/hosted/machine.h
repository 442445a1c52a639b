// A whole emulated PC: the board (pc/board.h) with the devices of the other
// subsystems attached, the floppy system (floppy/), the display (terminal/)
// and DOS on host folders (dos/). The programs and the tests build one.
#pragma once

#include <memory>

#include "platform/hosted/pc/board.h"

namespace hosted {

class FloppySystem;
class Display;
class DosSystem;

class Machine : public Board {
 public:
  // Throws std::runtime_error when a disk image or a DOS drive of the
  // configuration cannot be used.
  explicit Machine(const MachineConfig& config = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  FloppySystem& Floppy() { return *floppy_; }
  Display& Screen() { return *display_; }
  DosSystem& Dos() { return *dos_; }

  // True while a floppy drive motor runs: a wait made then belongs to the
  // drive and costs no real time.
  bool AnyMotorRunning() const;

 private:
  std::unique_ptr<FloppySystem> floppy_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<DosSystem> dos_;
};

}  // namespace hosted
