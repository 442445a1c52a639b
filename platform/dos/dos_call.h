// Every DOS call of the program goes through CallDos: a call made while
// another is active is the fatal stop "Fatal error: Dos reentered", and the
// guard is set for the length of each call.
#pragma once

#include <cstdint>

#include "platform/dos/real_mode.h"

namespace dos {

// INT 21h with the registers of r. Returns the DOS error code (AX) when DOS
// sets the carry flag, else 0.
uint16_t CallDos(InterruptRegisters& r);

// The same with AH = function and the other registers from ProgramRegisters.
InterruptRegisters DosRegisters(uint8_t function);

}  // namespace dos
