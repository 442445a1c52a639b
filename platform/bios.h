// BIOS services and the BIOS data area (segment 0040h).
#pragma once

#include <cstdint>

namespace platform {

// Offsets into the BIOS data area at segment 0040h.
namespace bios_data {
inline constexpr uint16_t kShiftFlags = 0x17;
inline constexpr uint16_t kRecalibrated = 0x3E;  // bits 0-3 per drive, bit 7 interrupt seen
inline constexpr uint16_t kMotorStatus = 0x3F;   // bits 0-3 motor of drive n on
inline constexpr uint16_t kMotorCountdown = 0x40;
inline constexpr uint16_t kTickCount = 0x6C;     // 32 bits
inline constexpr uint16_t kLastDataRate = 0x8B;  // bits 7-6: last rate sent to the CCR
}  // namespace bios_data

uint8_t BiosDataByte(uint16_t offset);
void SetBiosDataByte(uint16_t offset, uint8_t value);

// Low 16 bits of the timer tick count at 0040:006C (about 18.2 per second).
uint16_t TimerTicks();

// INT 16h function 2: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt.
uint8_t KeyboardShiftFlags();

// INT 11h.
uint16_t EquipmentWord();

// INT 13h function 8: the BIOS type of a floppy drive (1 360K, 2 1.2M,
// 3 720K, 4 1.44M). False when the query fails.
bool FloppyDriveType(uint8_t drive, uint8_t& type);

// The machine model byte at F000:FFFE (FFh PC, FEh and FBh XT, FCh AT).
uint8_t MachineModel();

// INT 10h functions 0Fh, 0, 6 and 7.
uint8_t VideoMode();
void SetVideoMode(uint8_t mode);

struct ScreenRect {
  uint8_t left;
  uint8_t top;
  uint8_t right;
  uint8_t bottom;
};
// Scrolls the rectangle by the given number of lines; the vacated rows are
// filled with blanks in the given attribute.
void ScrollRectUp(const ScreenRect& rect, uint8_t lines, uint8_t attribute);
void ScrollRectDown(const ScreenRect& rect, uint8_t lines, uint8_t attribute);

}  // namespace platform
