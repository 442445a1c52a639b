// The floppy subsystem of the emulated PC.
#pragma once

namespace hosted {

class Machine;

class FloppySystem {
 public:
  explicit FloppySystem(Machine& machine);
  ~FloppySystem();

  bool AnyMotorOn() const { return false; }

 private:
  Machine& machine_;
};

}  // namespace hosted
