// The platform's hardware, BIOS and memory services over the current machine.
#include "platform/bios.h"
#include "platform/heap.h"
#include "platform/hosted/pc/board.h"
#include "platform/hosted/pc/heap.h"
#include "platform/hosted/pc/keyboard.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"

namespace platform {

using hosted::Current;

uint8_t PortIn(uint16_t port) {
  hosted::Board& m = Current();
  m.NoteActivity();
  m.Step(hosted::kPortAccessTime);
  return m.Ports().In(port);
}

void PortOut(uint16_t port, uint8_t value) {
  hosted::Board& m = Current();
  m.NoteActivity();
  m.Step(hosted::kPortAccessTime);
  m.Ports().Out(port, value);
  m.Step(0);  // a device may have raised an interrupt
}

void DisableInterrupts() {
  Current().SetInterruptsEnabled(false);
}
void EnableInterrupts() {
  Current().SetInterruptsEnabled(true);
}

FarPtr GetVector(uint8_t number) {
  return Current().Vector(number);
}
void SetVector(uint8_t number, FarPtr address) {
  Current().NoteActivity();
  Current().SetVector(number, address);
}
FarPtr HandlerAddress(InterruptHandler handler) {
  return Current().RegisterHandler(handler);
}
FarPtr CriticalHandlerAddress(CriticalErrorHandler handler) {
  return Current().RegisterCriticalHandler(handler);
}

FarPtr FarAddressOf(const void* p) {
  const uint32_t physical = Current().Mem().PhysicalOf(p);
  return {static_cast<uint16_t>(physical >> 4), static_cast<uint16_t>(physical & 15)};
}

void* PointerTo(FarPtr p) {
  return Current().Mem().At(PhysicalAddress(p));
}

uint8_t BiosDataByte(uint16_t offset) {
  Current().Step(0);
  return Current().BiosByte(offset);
}

void SetBiosDataByte(uint16_t offset, uint8_t value) {
  Current().NoteActivity();
  Current().SetBiosByte(offset, value);
}

uint16_t TimerTicks() {
  hosted::Board& m = Current();
  m.PollIdle();
  return static_cast<uint16_t>(m.Ticks());
}

uint8_t KeyboardShiftFlags() {
  return Current().Keys().ShiftFlags();
}

uint16_t EquipmentWord() {
  const hosted::MachineConfig& c = Current().Config();
  unsigned floppies = 0;
  for (const auto& f : c.floppies) floppies += f.has_value() ? 1u : 0u;

  uint16_t word = 0;
  if (floppies > 0) word = static_cast<uint16_t>(1 | ((floppies - 1) << 6));
  word = static_cast<uint16_t>(
      word | ((c.videoMode == 7) ? 0x30 : 0x20));  // initial video: mono or 80-column colour
  return word;
}

bool FloppyDriveType(uint8_t drive, uint8_t& type) {
  const hosted::MachineConfig& c = Current().Config();
  if (drive >= 4 || !c.floppies[drive]) {
    type = 0;
    return false;
  }
  type = static_cast<uint8_t>(c.floppies[drive]->type);
  return true;
}

uint8_t MachineModel() {
  return Current().Mem().Read8(PhysicalAddress({0xF000, 0xFFFE}));
}

void* Allocate(uint32_t size) {
  return Current().HeapMemory().Allocate(size);
}
void* TryAllocate(uint32_t size) {
  return Current().HeapMemory().TryAllocate(size);
}
void Release(void* block) {
  Current().HeapMemory().Release(block);
}

}  // namespace platform
