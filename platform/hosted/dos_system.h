// DOS of the emulated PC: drive letters on host folders and the file layer.
#pragma once

namespace hosted {

class Machine;

class DosSystem {
 public:
  explicit DosSystem(Machine& machine);
  ~DosSystem();

 private:
  Machine& machine_;
};

}  // namespace hosted
