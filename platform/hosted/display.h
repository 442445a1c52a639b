// Video memory, the BIOS video services and the text window layer.
#pragma once

namespace hosted {

class Machine;

class Display {
 public:
  explicit Display(Machine& machine);
  ~Display();

 private:
  Machine& machine_;
};

}  // namespace hosted
