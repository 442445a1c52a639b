// The real-mode PC as the DOS platform reaches it: the program segment,
// plain pointers and physical addresses, and software interrupts.
//
// Every plain pointer of the program is an offset from the start of the data
// segment, and flat real mode lets it reach all of conventional memory;
// function pointers are offsets in the code segment. start.S sets this up and
// docs/dos-build.md says why.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace dos {

// The registers of a software interrupt, in and out (the layout start.S
// uses). FLAGS is only read back.
struct InterruptRegisters {
  uint32_t eax = 0;
  uint32_t ebx = 0;
  uint32_t ecx = 0;
  uint32_t edx = 0;
  uint32_t esi = 0;
  uint32_t edi = 0;
  uint32_t ebp = 0;
  uint16_t ds = 0;
  uint16_t es = 0;
  uint16_t flags = 0;
};

inline constexpr uint16_t kCarryFlag = 0x0001;

// The segments of the program: its data (DS = ES = SS), its code (CS) and
// its program segment prefix.
uint16_t DataSegment();
uint16_t CodeSegment();
uint16_t PspSegment();

// The physical address of the byte a pointer names, and the pointer to a
// physical address below 1 MiB.
uint32_t PhysicalOf(const void* p);
void* PointerAt(uint32_t physical);

// Registers with DS and ES at the data segment.
InterruptRegisters ProgramRegisters();
// DS:DX, DS:SI, ES:BX or ES:DI for an object anywhere in memory.
void PointDsDx(InterruptRegisters& r, const void* p);
void PointDsSi(InterruptRegisters& r, const void* p);
void PointEsBx(InterruptRegisters& r, const void* p);
void PointEsDi(InterruptRegisters& r, const void* p);

// INT number with the registers of r; r gets them back with the flags.
// The carry flag is clear on the way in.
void Interrupt(uint8_t number, InterruptRegisters& r);

inline uint8_t Low(uint32_t reg) {
  return static_cast<uint8_t>(reg);
}
inline uint8_t High(uint32_t reg) {
  return static_cast<uint8_t>(reg >> 8);
}
inline uint16_t Word(uint32_t reg) {
  return static_cast<uint16_t>(reg);
}

}  // namespace dos
