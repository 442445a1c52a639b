// One floppy drive on the controller's cable: its spindle motor, the head
// and its stepper, the track 0 sensor, the disk-change latch and the disk.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/hosted/floppy/disk_medium.h"
#include "platform/hosted/pc/clock.h"
#include "platform/hosted/pc/machine_config.h"

namespace hosted {

// Most drives are up to speed half a second after the motor starts.
inline constexpr Nanos kSpinUpTime = 500 * kMilli;

class FloppyDrive;

// Where a drive's disk comes from when something outside the program can
// change it (an image file on the host): asked before every command that
// moves data and whenever the change line is read.
class MediumSource {
 public:
  virtual ~MediumSource() = default;
  // Puts the disk that is there now into the drive, or takes the disk out,
  // when it is not the one in the drive; true when it did.
  virtual bool Refresh(FloppyDrive& drive) = 0;
};

class FloppyDrive {
 public:
  explicit FloppyDrive(FloppyType type) : type_(type) {}

  FloppyType Type() const { return type_; }
  // Tracks the drive is made for: 40 (360K) or 80.
  uint8_t Cylinders() const { return type_ == FloppyType::k360K ? 40 : 80; }
  // The head stops a little past the last track.
  uint8_t LastReachableCylinder() const { return static_cast<uint8_t>(Cylinders() + 1); }
  // The 1.2M drive turns at 360 rpm, the others at 300.
  uint16_t Rpm() const { return type_ == FloppyType::k1200K ? 360 : 300; }
  Nanos Revolution() const { return 60ull * 1000 * kMilli / Rpm(); }

  // The disk. Putting one in or taking it out opens the door: the change
  // latch is set until a step pulse with a disk in the drive.
  void Insert(std::shared_ptr<DiskMedium> medium);
  std::shared_ptr<DiskMedium> Eject();
  DiskMedium* Medium() const { return medium_.get(); }
  const std::shared_ptr<DiskMedium>& SharedMedium() const { return medium_; }
  // The source that keeps the disk in step with what is outside; without
  // one (a disk put in by hand) the disk stays until taken out.
  void SetSource(std::unique_ptr<MediumSource> source) { source_ = std::move(source); }
  // A disk changed outside goes in now, as if the user had swapped it: the
  // change latch is set. True when the disk changed.
  bool Refresh() { return source_ != nullptr && source_->Refresh(*this); }
  // The change line; a 360K drive has none and reads as changed for good.
  bool DiskChanged() const { return changeLatch_ || type_ == FloppyType::k360K; }

  // The head moves only by step pulses, between track 0 and the stop.
  uint8_t HeadCylinder() const { return head_; }
  bool AtTrack0() const { return head_ == 0 && !track0Broken_; }
  void StepPulse(bool inward);
  // Puts the head somewhere, as a previous user might have left it.
  void PlaceHead(uint8_t cylinder) { head_ = cylinder; }

  // The motor follows its DOR bit; times are physical (DeviceClock).
  void SetMotor(bool on, Nanos now);
  bool MotorOn() const { return motorOn_; }
  // When the disk turns at its speed (valid while the motor is on).
  Nanos UpToSpeedAt() const { return upToSpeedAt_; }

  // The head stays loaded until the controller's unload time has passed
  // after the last access; times are physical.
  Nanos HeadIdleSince() const { return headIdleSince_; }
  bool HeadLoaded() const { return headLoaded_; }
  void SetHeadLoaded(bool loaded, Nanos idleSince) {
    headLoaded_ = loaded;
    headIdleSince_ = idleSince;
  }

  // A drive that fails: its track 0 sensor never reports track 0.
  void SetTrack0SensorBroken(bool broken) { track0Broken_ = broken; }

 private:
  FloppyType type_;
  std::shared_ptr<DiskMedium> medium_;
  std::unique_ptr<MediumSource> source_;
  bool changeLatch_ = true;  // as after power-on: nobody has stepped yet
  uint8_t head_ = 0;
  bool motorOn_ = false;
  Nanos upToSpeedAt_ = 0;
  bool headLoaded_ = false;
  Nanos headIdleSince_ = 0;
  bool track0Broken_ = false;
};

}  // namespace hosted
