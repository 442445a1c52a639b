// The three modes of the copy, in both directions.
#pragma once

#include <cstdint>

namespace transfer {

enum class CopyMode : uint8_t {
  Archive = 0,      // the sectors behind a header that keeps the catalogue data
  Transparent = 1,  // the bytes alone
  Tasword = 2,      // text between Tasword's 64-column lines and PC lines
};

// The Tasword copy converts text between the disk accesses; the motor keeps
// running meanwhile (the floppy layer's motor-off delay, in timer ticks)
// instead of stopping after every chunk.
inline constexpr uint8_t kTaswordMotorOffTicks = 90;

}  // namespace transfer
