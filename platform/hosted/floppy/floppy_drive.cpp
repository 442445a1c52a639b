#include "platform/hosted/floppy/floppy_drive.h"

namespace hosted {

void FloppyDrive::Insert(std::shared_ptr<DiskMedium> medium) {
  medium_ = std::move(medium);
  changeLatch_ = true;
}

std::shared_ptr<DiskMedium> FloppyDrive::Eject() {
  changeLatch_ = true;
  return std::move(medium_);
}

void FloppyDrive::StepPulse(bool inward) {
  if (inward) {
    if (head_ < LastReachableCylinder()) ++head_;
  } else if (head_ > 0) {
    --head_;
  }
  // The latch clears on a step pulse with a disk in, even at the stop.
  if (medium_) changeLatch_ = false;
}

void FloppyDrive::SetMotor(bool on, Nanos now) {
  if (on && !motorOn_) upToSpeedAt_ = now + kSpinUpTime;
  if (!on) headLoaded_ = false;
  motorOn_ = on;
}

}  // namespace hosted
