// BIOS services and the BIOS data area.
#include "platform/bios.h"

#include "platform/dos/key_script.h"
#include "platform/dos/real_mode.h"
#include "platform/dos/screen.h"

namespace platform {

namespace {
constexpr uint32_t kBiosData = 0x400;

volatile uint8_t* BiosData(uint16_t offset) {
  return static_cast<volatile uint8_t*>(dos::PointerAt(kBiosData + offset));
}
}  // namespace

uint8_t BiosDataByte(uint16_t offset) {
  return *BiosData(offset);
}

void SetBiosDataByte(uint16_t offset, uint8_t value) {
  dos::NoteActivity();
  *BiosData(offset) = value;
}

uint16_t TimerTicks() {
  // One 16-bit read: the timer interrupt cannot tear it.
  return *static_cast<volatile uint16_t*>(dos::PointerAt(kBiosData + bios_data::kTickCount));
}

uint8_t KeyboardShiftFlags() {
  dos::InterruptRegisters r;
  r.eax = 0x0200;
  dos::Interrupt(0x16, r);
  return dos::Low(r.eax);
}

uint16_t EquipmentWord() {
  dos::InterruptRegisters r;
  dos::Interrupt(0x11, r);
  return dos::Word(r.eax);
}

bool FloppyDriveType(uint8_t drive, uint8_t& type) {
  type = 0;
  if (drive >= 4) return false;
  dos::InterruptRegisters r = dos::ProgramRegisters();
  r.eax = 0x0800;
  r.edx = drive;
  dos::Interrupt(0x13, r);
  if ((r.flags & dos::kCarryFlag) != 0) return false;
  type = dos::Low(r.ebx);
  return true;
}

uint8_t MachineModel() {
  return *static_cast<volatile uint8_t*>(dos::PointerAt(0xFFFFEu));
}

uint8_t VideoMode() {
  dos::InterruptRegisters r;
  r.eax = 0x0F00;
  dos::Interrupt(0x10, r);
  return static_cast<uint8_t>(dos::Low(r.eax) & 0x7F);
}

void SetVideoMode(uint8_t mode) {
  dos::NoteActivity();
  dos::InterruptRegisters r;
  r.eax = mode;
  dos::Interrupt(0x10, r);
  dos::ScreenModeChanged((mode & 0x80) == 0);
}

namespace {
void Scroll(uint8_t function, const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  dos::NoteActivity();
  dos::InterruptRegisters r;
  r.eax = static_cast<uint32_t>(function) << 8 | lines;
  r.ebx = static_cast<uint32_t>(attribute) << 8;
  r.ecx = static_cast<uint32_t>(rect.top) << 8 | rect.left;
  r.edx = static_cast<uint32_t>(rect.bottom) << 8 | rect.right;
  dos::Interrupt(0x10, r);
}
}  // namespace

void ScrollRectUp(const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  Scroll(0x06, rect, lines, attribute);
}

void ScrollRectDown(const ScreenRect& rect, uint8_t lines, uint8_t attribute) {
  Scroll(0x07, rect, lines, attribute);
}

}  // namespace platform
