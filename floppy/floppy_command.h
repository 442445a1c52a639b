// Inside the floppy layer: one controller command with data, as the public
// operations hand it to the command sequence. Only floppy/ includes this;
// it lets the format command live in a file of its own, which only the
// formatter programs link.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace floppy::internal {

enum class DmaMode : uint8_t { kVerify = 0, kToMemory = 1, kFromMemory = 2 };

struct Request {
  uint8_t drive;
  uint8_t cylinder;
  uint8_t head;
  uint8_t firstSector;
  uint8_t count;
  platform::FarPtr buffer;
  DmaMode dmaMode;
  uint8_t command;
  bool motorWait;
};

// The frame of every operation: FloppyStatus = 0, the command under the
// failure exit, then the closing step that lets the BIOS stop the motor
// later. Returns FloppyStatus; countDone is 0 after a failure exit.
uint8_t RunRequest(const Request& r, uint8_t& countDone);

}  // namespace floppy::internal
