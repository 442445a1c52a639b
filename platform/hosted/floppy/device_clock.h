// Physical time of the floppy hardware.
//
// The controller finishes each command at once on the virtual clock; what the
// drive would have spent on it (rotation, steps, spin-up, head load) is added
// to a counter of its own and never to the clock the program runs on. The
// physical time is the virtual clock plus that counter: the moment a real PC
// running the same program would have reached. The disk turns with physical
// time, so the program's own waits (head settling, the pauses between result
// bytes) carry the sectors past the head as well.
#pragma once

#include "platform/hosted/pc/clock.h"

namespace hosted {

class DeviceClock {
 public:
  explicit DeviceClock(const Clock& clock) : clock_(clock) {}

  Nanos Now() const { return clock_.Now() + charged_; }
  // The mechanics run on until the physical time `when`.
  void RunUntil(Nanos when) {
    const Nanos now = Now();
    if (when > now) charged_ += when - now;
  }
  // All mechanical time charged so far.
  Nanos Charged() const { return charged_; }

 private:
  const Clock& clock_;
  Nanos charged_ = 0;
};

}  // namespace hosted
